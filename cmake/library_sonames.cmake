# The file names libsqlite3 and libxlsxwriter are loaded by at run time
# (writers/sqlite_library.cpp, writers/xlsx_library.cpp): each library's
# SONAME on the distribution the program is built for. They are fixed here,
# one row per distribution, rather than read from the libraries the build
# finds, so that neither binutils nor the target's libraries are needed at
# configure time. A distribution not in the table, or a library built by
# hand, sets them on the command line:
#   cmake -DTALMO_XLSXWRITER_SONAME=libxlsxwriter.so.6 ...

# ID and VERSION_ID of the distribution built for: the system root's when
# cross-building, this machine's otherwise.
function(talmo_distribution out)
  set(distribution "unknown")
  foreach(release "${CMAKE_SYSROOT}/etc/os-release" "${CMAKE_SYSROOT}/usr/lib/os-release")
    if(EXISTS "${release}")
      file(STRINGS "${release}" id REGEX "^ID=")
      file(STRINGS "${release}" version REGEX "^VERSION_ID=")
      string(REGEX REPLACE "^ID=\"?([^\"]*)\"?$" "\\1" id "${id}")
      string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" version "${version}")
      set(distribution "${id}-${version}")
      break()
    endif()
  endforeach()
  set(${out} "${distribution}" PARENT_SCOPE)
endfunction()

# distribution  libsqlite3        libxlsxwriter
set(TALMO_SONAMES_debian-12 libsqlite3.so.0 libxlsxwriter.so.4)
set(TALMO_SONAMES_DEFAULT debian-12)

talmo_distribution(TALMO_DISTRIBUTION)
if(NOT DEFINED TALMO_SONAMES_${TALMO_DISTRIBUTION})
  if(NOT DEFINED CACHE{TALMO_SQLITE3_SONAME} OR NOT DEFINED CACHE{TALMO_XLSXWRITER_SONAME})
    message(WARNING "No library names known for ${TALMO_DISTRIBUTION}: using those of "
      "${TALMO_SONAMES_DEFAULT}. Set TALMO_SQLITE3_SONAME and TALMO_XLSXWRITER_SONAME "
      "to the SONAMEs of this system's libsqlite3 and libxlsxwriter.")
  endif()
  set(TALMO_DISTRIBUTION ${TALMO_SONAMES_DEFAULT})
endif()
list(GET TALMO_SONAMES_${TALMO_DISTRIBUTION} 0 sqlite3_soname)
list(GET TALMO_SONAMES_${TALMO_DISTRIBUTION} 1 xlsxwriter_soname)
set(TALMO_SQLITE3_SONAME ${sqlite3_soname} CACHE STRING
  "The file name libsqlite3 is loaded by when the first SQLite database is made")
set(TALMO_XLSXWRITER_SONAME ${xlsxwriter_soname} CACHE STRING
  "The file name libxlsxwriter is loaded by when the first Excel workbook is made")
