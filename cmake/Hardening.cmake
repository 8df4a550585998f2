# Debian's hardening flags for every optimised build: the programs parse
# untrusted documents and PDF files. The flags come from dpkg-buildflags
# (stack protector, fortified functions, format checks, full RELRO and
# immediate binding); the optimisation and debug levels stay the build
# type's. Position-independent executables for every program.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(DPKG_BUILDFLAGS_EXECUTABLE dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS_EXECUTABLE OR SCRIVOLA_FUZZ)
  # The fuzzers bring their sanitizers, which fortified functions would hide.
  return()
endif()

function(scrivola_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS_EXECUTABLE} --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # -ffile-prefix-map names the folder dpkg-buildflags ran in, not ours.
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

scrivola_buildflags(CPPFLAGS hardening_cppflags)
scrivola_buildflags(CXXFLAGS hardening_cxxflags)
scrivola_buildflags(CFLAGS hardening_cflags)
scrivola_buildflags(LDFLAGS hardening_ldflags)

# _FORTIFY_SOURCE needs the optimiser; a Debug build goes without it.
set(optimised "$<NOT:$<CONFIG:Debug>>")
foreach(flag IN LISTS hardening_cppflags)
  add_compile_options("$<${optimised}:${flag}>")
endforeach()
foreach(flag IN LISTS hardening_cxxflags)
  add_compile_options("$<$<AND:${optimised},$<COMPILE_LANGUAGE:CXX>>:${flag}>")
endforeach()
foreach(flag IN LISTS hardening_cflags)
  add_compile_options("$<$<AND:${optimised},$<COMPILE_LANGUAGE:C>>:${flag}>")
endforeach()
add_link_options(${hardening_ldflags})
message(STATUS "Hardening flags from dpkg-buildflags: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
