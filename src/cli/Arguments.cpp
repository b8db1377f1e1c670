// A small reader of command-line arguments.
#include "cli/Arguments.h"

#include <charconv>

namespace slidecaster {

// Arguments are read from index `first`. A word is an option only when it starts with "--" and is
// longer than that, so "--" alone and single-dash words are positional. Parsing stops at the first
// error, and later words are left unread.
Arguments::Arguments(
    int argc, char** argv, int first, std::set<std::string> valued, std::set<std::string> flags)
{
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) != 0 || word == "--") {
            positional_.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        // Flags are checked first, so a name listed in both sets is treated as a flag.
        if (flags.count(name)) {
            options_.emplace_back(name, "");
        } else if (valued.count(name)) {
            if (i + 1 >= argc) {
                error_ = "option " + word + " needs a value";
                return;
            }
            // The next word is taken as the value as it stands, even when it starts with "--";
            // "--music --seed" stores "--seed" as the music.
            options_.emplace_back(name, argv[++i]);
        } else {
            error_ = "unknown option " + word;
            return;
        }
    }
}

bool Arguments::Has(const std::string& name) const
{
    for (const auto& option : options_)
        if (option.first == name)
            return true;
    return false;
}

std::optional<std::string> Arguments::Value(const std::string& name) const
{
    std::optional<std::string> value;
    for (const auto& option : options_)
        if (option.first == name)
            value = option.second; // the last one given wins
    return value;
}

std::vector<std::string> Arguments::Values(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& option : options_)
        if (option.first == name)
            values.push_back(option.second);
    return values;
}

// from_chars has to consume the whole text, so "12x" and " 5" are rejected, and so is a leading
// "+". Only the first error is recorded, and the fallback is returned whenever the text is bad or
// out of range.
int Arguments::Int(const std::string& name, int fallback, int low, int high)
{
    const auto text = Value(name);
    if (!text)
        return fallback;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) {
        if (error_.empty())
            error_ = "--" + name + " takes a whole number from " + std::to_string(low) + " to "
                + std::to_string(high);
        return fallback;
    }
    return value;
}

} // namespace slidecaster
