# One warning set for all of our own targets.
function(rt_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                           -Woverloaded-virtual -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
    # A file compiled inside a unity batch is no longer the main file: GCC would then warn of every
    # class that uses a type of its file's anonymous namespace.
    if(CMAKE_UNITY_BUILD)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(RT_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
    # Optimised, GCC 12 warns of the standard library's own code once it is inlined, of lengths no
    # string reaches and flags that are set: a memcpy "exceeding the maximum object size" in
    # operator+ on std::string, a vector's memcmp, an std::optional "maybe uninitialized" in a
    # table of cases. Those three stay warnings there; the debug builds keep them errors.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
      target_compile_options(${target} PRIVATE -Wno-error=stringop-overflow -Wno-error=stringop-overread
                                               -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()
