#pragma once

#include "core/errors/user_error.h"

namespace zanthe::config {

// A configuration document whose content cannot be used as it stands: text that is
// not JSON, or a key holding a value of the wrong JSON type. Nothing is substituted
// for such a value; the message names the key (and, once the repository has seen
// it, the file) so that the user can mend it.
class ConfigFormatError : public UserError {
public:
    using UserError::UserError;
};

// Runs `read` and puts the document's path in front of the message of a format
// error it throws.
template <typename Read>
auto readingDocument(const QString& path, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const ConfigFormatError& error) {
        throw ConfigFormatError(path + QStringLiteral("：") + error.message());
    }
}

} // namespace zanthe::config
