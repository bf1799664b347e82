# Build settings of the scene: where published results go and how they are encoded.
set(HEXHIVE_RESULTS_HOST "https://results.example.com" CACHE STRING
    "Results server that Publish opens in the browser (scheme and host, no trailing slash)")
set(HEXHIVE_PRODUCT_CODE "hxh" CACHE STRING
    "Product code sent with a published result: three lower-case letters")
set(HEXHIVE_CRYPTO_MASK "165" CACHE STRING "XOR mask of the published result's second checksum (0-255)")
set(HEXHIVE_CRYPTO_START "90" CACHE STRING "Starting value of the published result's chained XOR (0-255)")

if(NOT HEXHIVE_RESULTS_HOST MATCHES "^https?://[A-Za-z0-9.:-]+$")
  message(FATAL_ERROR "HEXHIVE_RESULTS_HOST must be http(s):// followed by a host name")
endif()
if(NOT HEXHIVE_PRODUCT_CODE MATCHES "^[a-z][a-z][a-z]$")
  message(FATAL_ERROR "HEXHIVE_PRODUCT_CODE must be three lower-case letters")
endif()
foreach(_byte IN ITEMS HEXHIVE_CRYPTO_MASK HEXHIVE_CRYPTO_START)
  if(NOT ${_byte} MATCHES "^[0-9]+$" OR ${_byte} GREATER 255)
    message(FATAL_ERROR "${_byte} must be a whole number from 0 to 255")
  endif()
endforeach()
