# CPack post-build script (cmake/Packaging.cmake) that mends the -dbgsym
# package CMake's DEB generator makes. CMake 3.25 writes that package's
# md5sums with the build folder's absolute paths, so dpkg --verify and
# debsums would report its one file missing; it also gives the symbols the
# executable's mode and leaves the package without a copyright file. The
# package is rebuilt with relative paths, mode 0644, and, as Debian's own
# debug packages do, its documentation folder a link to the main package's.

cmake_minimum_required(VERSION 3.21)

find_program(DPKG_DEB dpkg-deb REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/([^/_]+)-dbgsym_[^/]+\\.ddeb$")
    continue()
  endif()
  # The package whose symbols these are.
  set(main_package "${CMAKE_MATCH_1}")
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${package}" "${tree}"
    COMMAND_ERROR_IS_FATAL ANY)

  file(STRINGS "${tree}/DEBIAN/md5sums" sums)
  set(relative_sums "")
  foreach(line IN LISTS sums)
    string(REGEX REPLACE "^([0-9a-f]+)  .*/(usr/lib/debug/.+)$" "\\1  \\2" line "${line}")
    string(APPEND relative_sums "${line}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${relative_sums}")

  file(GLOB_RECURSE symbols "${tree}/usr/lib/debug/*")
  file(CHMOD ${symbols} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${main_package}" "${tree}/usr/share/doc/${main_package}-dbgsym"
    SYMBOLIC)

  execute_process(COMMAND "${DPKG_DEB}" --root-owner-group --build "${tree}" "${package}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")

  # The checksum file CPack wrote describes the package before the repair.
  string(TOLOWER "${CPACK_PACKAGE_CHECKSUM}" checksum_suffix)
  if(CPACK_PACKAGE_CHECKSUM AND EXISTS "${package}.${checksum_suffix}")
    file(${CPACK_PACKAGE_CHECKSUM} "${package}" sum)
    get_filename_component(name "${package}" NAME)
    file(WRITE "${package}.${checksum_suffix}" "${sum}  ${name}\n")
  endif()
endforeach()
