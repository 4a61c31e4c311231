#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace zanthe::json {

// Every JSON document keeps its key order: it is part of the file format.
using Json = nlohmann::ordered_json;

// Who may read a written document: secrets (API keys, bot tokens, account tokens)
// are readable by the owner only.
enum class Access { shared, ownerOnly };

// Reads a document as a JSON object. A missing file, an empty or blank file, and a
// top level that is not an object all read as an empty object. Text that is not
// JSON throws the decoder's error (nlohmann::json::parse_error); an unreadable file
// throws FileSystemError.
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

// Decodes JSON text, throwing nlohmann::json::parse_error for invalid text.
Json parseJson(const QByteArray& text);

// Text of a JSON value: strings as they are, everything else as its JSON form;
// null and missing values give an empty text.
QString toQString(const Json& value);

} // namespace zanthe::json
