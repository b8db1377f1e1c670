// A small reader of command-line arguments: positional words and --options with values.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace slidecaster {

class Arguments {
public:
    // `valued` names the options that take a value; `flags` those that do not. Anything else
    // starting with "--" is an error.
    Arguments(int argc, char** argv, int first, std::set<std::string> valued, std::set<std::string> flags);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const std::vector<std::string>& positional() const { return positional_; }
    bool Has(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;

    // The option as an integer in [low, high]; `fallback` when absent; sets the error when bad.
    int Int(const std::string& name, int fallback, int low, int high);

private:
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> positional_;
    std::string error_;
};

} // namespace slidecaster
