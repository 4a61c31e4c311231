/*
 * Gives the text to show for a caught exception, preferring a UserError's own QString message.
 */
#include "core/errors/user_error.h"

namespace zanthe {

QString describeError(const std::exception& error) {
    if (const auto* userError = dynamic_cast<const UserError*>(&error)) {
        return userError->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace zanthe
