# Delay-import libraries for the system DLLs that are not KnownDLLs on
# Windows 7 (crypt32, bcrypt, winhttp, gdiplus, oleacc). Linked instead of the plain
# import libraries, they keep those DLLs out of the import table, so the
# loader never looks for them beside the program before wWinMain runs; the
# program's delay-load hook (app/delay_load.cpp) loads each from the system
# folder by full path. ole32, oleaut32 and comctl32 are delay-imported too,
# so that they (and the COM runtime ole32 brings) load when COM or a tooltip
# is first needed, not before the first frame; the hook loads comctl32
# through the manifest's side-by-side dependency (version 6). KELO_DELAY_<name> names each library; KELO_DLLTOOL and
# KELO_DLLTOOL_MACHINE make more (the tests delay-import a DLL of their own).
if(NOT WIN32)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
get_filename_component(_triplet "${CMAKE_FIND_ROOT_PATH}" NAME)
find_program(KELO_NM NAMES ${_triplet}-nm REQUIRED)
find_program(KELO_DLLTOOL NAMES ${_triplet}-dlltool REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KELO_DLLTOOL_MACHINE i386:x86-64)
else()
  set(KELO_DLLTOOL_MACHINE i386)
endif()
set(_script "${CMAKE_SOURCE_DIR}/tools/delay-import/make_delay_lib.py")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/delay-import")
foreach(_name crypt32 bcrypt winhttp gdiplus oleacc ole32 oleaut32 comctl32)
  find_library(_implib_${_name} NAMES lib${_name}.a REQUIRED NO_CACHE)
  set(_out "${CMAKE_BINARY_DIR}/delay-import/lib${_name}-delay.a")
  if(NOT EXISTS "${_out}" OR "${_script}" IS_NEWER_THAN "${_out}")
    execute_process(
      COMMAND "${Python3_EXECUTABLE}" "${_script}" --nm "${KELO_NM}" --dlltool "${KELO_DLLTOOL}"
              --machine ${KELO_DLLTOOL_MACHINE} --import-lib "${_implib_${_name}}" --dll ${_name}.dll --out "${_out}"
      RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "cannot make the delay-import library for ${_name}.dll")
    endif()
  endif()
  set(KELO_DELAY_${_name} "${_out}")
endforeach()
