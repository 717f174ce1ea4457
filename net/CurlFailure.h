#pragma once
// Which libcurl results mean the connection itself failed (unreachable,
// refused login, broken TLS), as opposed to one transfer over it.

namespace net {

bool IsConnectionFailure(int curlCode);

} // namespace net
