#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace tormel::test {

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~EnvironmentVariable() { set(old_); }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    void set(const std::optional<std::string> &value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char *name_;
    std::optional<std::string> old_;
};

} // namespace tormel::test
