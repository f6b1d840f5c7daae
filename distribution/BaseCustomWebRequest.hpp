#pragma once

#include "engine/core/Routine.hpp"

#include <functional>

namespace hub {

// A transfer that a routine waits on, with progress; the caller disposes it after the wait.
class BaseCustomWebRequest : public engine::WaitObject {
public:
    std::function<void(float)> OnProgress;

    virtual bool IsError() const { return _isError; }
    virtual float Progress() const = 0;
    virtual void Dispose() = 0;

protected:
    bool _isError = false;
};

// A small download that a routine waits on.
class BaseDownloader : public engine::WaitObject {
public:
    bool isError() const { return _isError; }
    virtual void Dispose() {}

protected:
    bool _isError = false;
};

}  // namespace hub
