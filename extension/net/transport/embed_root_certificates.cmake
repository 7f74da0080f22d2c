# Turns a set of PEM certificate files into a C++ source holding each
# certificate as one string, the built-in trust anchors of the TLS client.
# Run with -P, given OUT (the source to write) and INPUTS (a ;-list of files,
# each holding one or more PEM certificates).
if(NOT OUT OR NOT INPUTS)
  message(FATAL_ERROR "embed_root_certificates: OUT and INPUTS are required")
endif()

set(body "")
set(count 0)
foreach(input IN LISTS INPUTS)
  file(READ "${input}" text)
  string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----[A-Za-z0-9+/=\r\n]*-----END CERTIFICATE-----" certs "${text}")
  foreach(cert IN LISTS certs)
    string(REPLACE "\r" "" cert "${cert}")
    get_filename_component(name "${input}" NAME)
    string(APPEND body "    // ${name}\n    R\"pem(${cert}\n)pem\",\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "embed_root_certificates: no certificate found in the inputs")
endif()

set(source "// Generated at build time from the Mozilla root bundle; do not edit.
#include \"extension/net/transport/root_certificates.hpp\"

namespace vx {
namespace {

constexpr std::string_view kRootCertificates[] = {
${body}};

}  // namespace

std::span<const std::string_view> builtin_root_certificates() { return kRootCertificates; }

}  // namespace vx
")
# Rewrite only on change, so a rebuild does not recompile for nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" previous)
  if(previous STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${source}")
