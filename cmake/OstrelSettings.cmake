# Build settings: values the program is built with, never read at run time.
set(OSTREL_PRODUCT_SITE "https://ostrel.example.com" CACHE STRING
    "Product web site; prefix of the affiliate and help addresses")
set(OSTREL_DEFAULT_PASSWORD "MOBKQEZT" CACHE STRING
    "Password used for a protected package entry that stores none of its own")
set(OSTREL_MAX_INFLATED_SIZE "1073741824" CACHE STRING
    "Largest number of bytes one stream may inflate to")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/ostrel/BuildSettings.h @ONLY)
