#pragma once

#include "core/errors/user_error.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace zanthe::json {

// The limits every reader applies before or while decoding, so that no document
// can crash or hang a reader: deeper nesting is refused (the values built from it
// are copied and destroyed recursively), larger files and anything that is not a
// regular file (a FIFO, a device) are refused unread.
inline constexpr int kMaxNestingDepth = 512;
inline constexpr qint64 kMaxDocumentBytes = 16 * 1024 * 1024;

// A document refused by those limits. The message names the file when the reader
// knows it.
class DocumentRefused : public UserError {
public:
    using UserError::UserError;
};

// The decoder's message for a syntax error, naming line and column but never the
// text it read (which may be the start of a key): "parse error at line 3,
// column 12: syntax error while parsing value - invalid literal".
QString describeDecoderError(const std::exception& error);

// Every JSON document keeps its key order: it is part of the file format.
using Json = nlohmann::ordered_json;

// Who may read a written document: secrets (API keys, bot tokens, account tokens)
// are readable by the owner only.
enum class Access { shared, ownerOnly };

// Reads a document as a JSON object. A missing file, an empty or blank file, and a
// top level that is not an object all read as an empty object. Text that is not
// JSON throws the decoder's error (nlohmann::json::parse_error); numbers a double
// cannot hold exactly are kept as written (kept_number.h). An unreadable file
// throws FileSystemError; a document beyond the limits throws DocumentRefused.
Json readJsonMap(const QString& path);

// Reads and decodes a document whatever its top level is; a missing or blank file
// yields a null value.
Json readJsonValue(const QString& path);

// Writes a document as two-space indented JSON followed by one line feed. Missing
// parent folders are created. The file is replaced atomically (a temporary file
// beside it, temporaryPathFor, renamed over it), so a crash or a full disk never
// leaves half a document; a link at `path` is replaced, never followed.
// Throws FileSystemError on failure; the previous content then stays.
void writeJsonDocument(const QString& path, const Json& document, Access access = Access::shared);

// The temporary file writeJsonDocument uses for `path` in this process.
QString temporaryPathFor(const QString& path);

// Removes the temporary files that writes of `path` by killed processes left
// behind. Only safe while no other process writes `path` (under the lock).
void removeLeftoverTemporaries(const QString& path);

// The exact text writeJsonDocument stores.
std::string formatJsonDocument(const Json& document);

// Decodes JSON text, throwing nlohmann::json::parse_error for invalid text and
// DocumentRefused for nesting deeper than the limit.
Json parseJson(const QByteArray& text);

// The whole content of a document that passes the limits, or none when no file
// exists at `path`. Throws DocumentRefused or FileSystemError.
std::optional<QByteArray> readDocumentText(const QString& path);

// Text of a JSON value: strings as they are, everything else as its JSON form;
// null and missing values give an empty text.
QString toQString(const Json& value);

} // namespace zanthe::json
