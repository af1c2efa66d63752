# Product build information, fixed when the program is built: the build stamp and number are
# given by the build (release builds pass their own with -D), the web hosts are the vendor's
# settings, and the logo is embedded from productlogo.png.
set(AMBREL_BUILD_STAMP "2020033100" CACHE STRING
    "Build stamp: the build date as yyyymmdd and a two-digit sequence number")
set(AMBREL_BUILD_NUMBER "41808" CACHE STRING "Build number")
set(AMBREL_VENDOR_SITE "https://www.korvel.example" CACHE STRING
    "The vendor's web site, without a trailing '/'")
set(AMBREL_REDIRECT_SITE "https://redirect.korvel.example" CACHE STRING
    "The vendor's redirect service, without a trailing '/'")

if(NOT AMBREL_BUILD_STAMP MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "AMBREL_BUILD_STAMP must be ten digits (yyyymmddNN): ${AMBREL_BUILD_STAMP}")
endif()
if(NOT AMBREL_BUILD_NUMBER MATCHES "^[0-9]+$")
    message(FATAL_ERROR "AMBREL_BUILD_NUMBER must be decimal digits: ${AMBREL_BUILD_NUMBER}")
endif()
foreach(site AMBREL_VENDOR_SITE AMBREL_REDIRECT_SITE)
    if(NOT ${site} MATCHES "^https?://[^\"\\\\ ]+[^/]$")
        message(FATAL_ERROR "${site} must be an http(s) address without a trailing '/'")
    endif()
endforeach()

set(logo ${CMAKE_CURRENT_SOURCE_DIR}/productlogo.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${logo})
file(READ ${logo} logo_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," AMBREL_PRODUCT_LOGO_BYTES "${logo_hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
    AMBREL_PRODUCT_LOGO_BYTES "${AMBREL_PRODUCT_LOGO_BYTES}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/productbuild.h.in
    ${PROJECT_BINARY_DIR}/src/foundation/productbuild.h @ONLY)
