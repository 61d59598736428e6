ostrel_fuzz_target(package LIBS ostrel_package)
