# Fails unless every DLL that the executable EXE imports ships with Windows itself, so that
# the program starts on a clean machine with nothing installed beside it.
# cmake -DOBJDUMP=<objdump> -DEXE=<file.exe> -P CheckImports.cmake
set(system_dlls
    kernel32 user32 gdi32 comctl32 comdlg32 shell32 ole32 oleaut32 advapi32 bcrypt msvcrt
    msimg32 shlwapi uxtheme version)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${EXE} lists no imported DLL; the dump was not understood")
endif()
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  list(FIND system_dlls "${name}" at)
  if(at EQUAL -1 AND NOT name MATCHES "^api-ms-win-")
    list(APPEND foreign "${dll}")
  endif()
  message(STATUS "${EXE}: ${dll}")
endforeach()
if(foreign)
  message(FATAL_ERROR "${EXE} imports DLLs that do not ship with Windows: ${foreign}")
endif()
