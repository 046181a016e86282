# Everything a community changes to build its own launcher lives here.
# The values are compiled in: the launcher reads no settings at run time.

set(LAUNCHER_COMMUNITY_NAME "TOLVERN Sandbox")
set(LAUNCHER_TITLE "${LAUNCHER_COMMUNITY_NAME} Launcher")
set(LAUNCHER_COMMENT "Le launcher officel de ${LAUNCHER_COMMUNITY_NAME}")
# The same in English, for the Debian package and software centres.
set(LAUNCHER_SUMMARY "Official launcher of the ${LAUNCHER_COMMUNITY_NAME} game server")

# The Debian package's name. On Linux it also names the executable, the
# desktop entry, the icon and the window's WM_CLASS, so that two
# communities' launchers can be installed side by side.
set(LAUNCHER_PACKAGE_NAME "tolvern-launcher")
# The Windows executable keeps the name its version block gives it.
set(LAUNCHER_WINDOWS_EXECUTABLE "launcher")
if(WIN32)
  set(LAUNCHER_EXECUTABLE "${LAUNCHER_WINDOWS_EXECUTABLE}")
else()
  set(LAUNCHER_EXECUTABLE "${LAUNCHER_PACKAGE_NAME}")
endif()
# AppStream component id: the community's domain reversed, then the program.
set(LAUNCHER_APP_ID "example.tolvern.launcher")
set(LAUNCHER_PACKAGE_MAINTAINER "TOLVERN Sandbox <launcher@tolvern.example>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")
# Who holds the copyright of the code and artwork, as the package's copyright
# file names them; LICENSE at the root names the same holder.
set(LAUNCHER_COPYRIGHT_HOLDER "The TOLVERN Sandbox community" CACHE STRING
  "Copyright holder of the launcher, named in the package's copyright file")

set(LAUNCHER_COMMUNITY_HOST "tolvern.example" CACHE STRING
  "Host name (optionally :port) of the community web site serving feed.txt and status.html")
set(LAUNCHER_GAME_SERVER "203.0.113.27:27015" CACHE STRING
  "Game server as IPv4:port, joined by the \"Jouer\" button")
set(LAUNCHER_GAME_QUERY_PORT "" CACHE STRING
  "UDP port of the game server's query protocol; empty: the port of LAUNCHER_GAME_SERVER")
option(LAUNCHER_SERVER_QUERY
  "Show the game server's live state on the home page, asked over UDP" ON)
set(LAUNCHER_SERVER_STATUS_URL "" CACHE STRING
  "HTTPS address of the game server's state as the community's site publishes it (JSON); empty: the launcher asks the game server over UDP")
set(LAUNCHER_HOSTING_PROVIDER_URL "https://gsp.example" CACHE STRING
  "Home page of the server-hosting provider, shown on the status page")
set(LAUNCHER_PROBE_URL "http://example.com/" CACHE STRING
  "Plain-HTTP page of an always-available site, used to test connectivity")
set(LAUNCHER_CA_FILE "" CACHE FILEPATH
  "Test and demo builds only: PEM file of certificate authorities trusted instead of the system's")

# The values end up in C++ string literals, a desktop entry, AppStream XML,
# a manual page, a Windows resource script and the Windows installer's NSIS
# script (where $ and ` have meanings), so only plain characters are
# accepted.
function(launcher_check_value name regex)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} = \"${${name}}\" is not of the expected form (${regex})")
  endif()
endfunction()
launcher_check_value(LAUNCHER_COMMUNITY_NAME "^[^\"\\\\<>&;$`\n]+$")
launcher_check_value(LAUNCHER_PACKAGE_NAME "^[a-z0-9][a-z0-9+.-]+$")
launcher_check_value(LAUNCHER_WINDOWS_EXECUTABLE "^[A-Za-z0-9_-]+$")
launcher_check_value(LAUNCHER_APP_ID "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
launcher_check_value(LAUNCHER_COPYRIGHT_HOLDER "^[^\"\\\\<>&;$`\n]+$")
launcher_check_value(LAUNCHER_PACKAGE_MAINTAINER "^[^\"\\\\<>&;\n]+ <[^ <>@]+@[^ <>@]+>$")
launcher_check_value(LAUNCHER_COMMUNITY_HOST "^[A-Za-z0-9.-]+(:[0-9]+)?$")
launcher_check_value(LAUNCHER_GAME_SERVER
  "^[0-9]?[0-9]?[0-9]\\.[0-9]?[0-9]?[0-9]\\.[0-9]?[0-9]?[0-9]\\.[0-9]?[0-9]?[0-9]:[0-9]+$")
if(NOT LAUNCHER_GAME_QUERY_PORT STREQUAL "")
  launcher_check_value(LAUNCHER_GAME_QUERY_PORT "^[0-9]+$")
endif()
launcher_check_value(LAUNCHER_HOSTING_PROVIDER_URL "^https?://[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]+$")
if(NOT LAUNCHER_SERVER_STATUS_URL STREQUAL "")
  launcher_check_value(LAUNCHER_SERVER_STATUS_URL "^https://[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]+$")
endif()
launcher_check_value(LAUNCHER_PROBE_URL "^http://[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]+$")
if(LAUNCHER_CA_FILE AND NOT EXISTS "${LAUNCHER_CA_FILE}")
  message(FATAL_ERROR "LAUNCHER_CA_FILE = \"${LAUNCHER_CA_FILE}\" does not exist")
endif()
if(LAUNCHER_CA_FILE MATCHES "[\"\\\\]")
  message(FATAL_ERROR "LAUNCHER_CA_FILE must not contain quotes or backslashes")
endif()

set(LAUNCHER_NEWS_FEED_URL "https://${LAUNCHER_COMMUNITY_HOST}/feed.txt")
set(LAUNCHER_STATUS_PAGE_URL "https://${LAUNCHER_COMMUNITY_HOST}/status.html")
set(LAUNCHER_COMMUNITY_SITE_URL "https://${LAUNCHER_COMMUNITY_HOST}")
set(LAUNCHER_PLAY_URL "steam://connect/${LAUNCHER_GAME_SERVER}")
# The server query goes to the game server's address, on its own port unless
# the game answers queries on another.
string(REGEX REPLACE ":[0-9]+$" "" LAUNCHER_GAME_SERVER_ADDRESS "${LAUNCHER_GAME_SERVER}")
string(REGEX REPLACE "^.*:" "" _game_port "${LAUNCHER_GAME_SERVER}")
if(LAUNCHER_GAME_QUERY_PORT STREQUAL "")
  set(LAUNCHER_GAME_QUERY_PORT_USED "${_game_port}")
else()
  set(LAUNCHER_GAME_QUERY_PORT_USED "${LAUNCHER_GAME_QUERY_PORT}")
endif()
foreach(_port IN ITEMS "${_game_port}" "${LAUNCHER_GAME_QUERY_PORT_USED}")
  if(_port LESS 1 OR _port GREATER 65535)
    message(FATAL_ERROR "${_port} is not a port (1 to 65535)")
  endif()
endforeach()
# A picture of the window for software centres, published on the community
# site (scripts/run.sh takes one).
set(LAUNCHER_SCREENSHOT_URL "${LAUNCHER_COMMUNITY_SITE_URL}/launcher.png")

# Windows file version "1.00.0003": minor on two digits, revision on four.
set(LAUNCHER_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(LAUNCHER_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(LAUNCHER_VERSION_REVISION ${PROJECT_VERSION_PATCH})
string(LENGTH "${PROJECT_VERSION_MINOR}" _minor_len)
string(LENGTH "${PROJECT_VERSION_PATCH}" _rev_len)
set(_minor "${PROJECT_VERSION_MINOR}")
set(_rev "${PROJECT_VERSION_PATCH}")
if(_minor_len LESS 2)
  set(_minor "0${_minor}")
endif()
while(_rev_len LESS 4)
  set(_rev "0${_rev}")
  math(EXPR _rev_len "${_rev_len} + 1")
endwhile()
set(LAUNCHER_FILE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${_minor}.${_rev}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/../resources/AppConfig.h.in
  ${CMAKE_BINARY_DIR}/generated/AppConfig.h @ONLY)
# The code that needs these values links app_config and includes AppConfig.h.
add_library(app_config INTERFACE)
target_include_directories(app_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
