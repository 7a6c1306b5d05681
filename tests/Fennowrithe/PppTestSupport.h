#pragma once
// What the PPP client tests share: a recorder of status callbacks.

#include "Fennowrithe.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct StatusLog
{
    std::vector<std::pair<std::string, int>> calls;
    // Run after a call is recorded (for example to close the dial from inside the callback).
    std::function<void(const std::string& text, int isError)> then;

    static void __cdecl Record(const char* text, int isError, void* userData)
    {
        auto* log = static_cast<StatusLog*>(userData);
        log->calls.emplace_back(text, isError);
        if (log->then)
            log->then(text, isError);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& call : calls)
            texts.push_back(call.first);
        return texts;
    }
};
