/*
 * Sorts libcurl result codes so that a caller can decide whether another transfer is worth trying
 * on the same server.
 */
#include "net/CurlFailure.h"

#include <curl/curl.h>

namespace net {

bool IsConnectionFailure(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    // CURLE_OK ends here too, as does a missing remote file: the connection itself worked.
    default:
        return false;
    }
}

} // namespace net
