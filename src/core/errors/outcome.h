#pragma once

#include <QString>

namespace zanthe {

// What an operation that a user triggered came to: whether it did what was asked
// (for a writing operation: the change is on disk) and the message to show, empty
// when there is nothing to say. Callers decide on `done`, never on the text.
// Failures of storage or of the system are exceptions, not outcomes.
struct Outcome {
    bool done = false;
    QString message;

    // The operation did its work.
    static Outcome success(QString message) { return {true, std::move(message)}; }
    // The operation declined (a rule of the input) or could not do its work; nothing
    // changed.
    static Outcome refusal(QString message) { return {false, std::move(message)}; }
    // Nothing to act on and nothing to say (for example while nothing is loaded).
    static Outcome nothing() { return {}; }

    bool operator==(const Outcome&) const = default;
};

} // namespace zanthe
