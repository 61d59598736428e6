# The standard-font resources it lays content out with are a header of tests/support: the fuzz
# build has no test libraries.
ostrel_fuzz_target(content_stream LIBS ostrel_pdf_hyperlinks)
