#pragma once
// Texts of the core (UTF-8) as Qt strings.
#include <QString>

#include <string>

namespace zt {

inline QString qs(const char* s) { return QString::fromUtf8(s); }
inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace zt
