#pragma once
// Stands in for the user in front of message boxes: while an object lives, every
// AfxMessageBox is recorded (text, caption, type, raising thread) and answered from a
// queue of scripted answers (IDOK once the queue is empty). No box is ever shown, so no
// test can block on one. Boxes raised by worker threads are recorded too; WaitForBoxes
// waits for them with a bound. Objects may nest (the inner one answers while it lives)
// and must go in the reverse order they came.

#include "AfxGlobals.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class ScriptedMessageBoxes
{
public:
    struct Box
    {
        std::string text;
        std::string caption;
        UINT type;
        DWORD threadId;
    };

    // Installed once every member is ready: a worker thread may raise a box at once.
    ScriptedMessageBoxes() { m_previous = AfxSetMessageBoxSink(&ScriptedMessageBoxes::Sink, this); }

    ~ScriptedMessageBoxes() { AfxSetMessageBoxSink(m_previous.pfnSink, m_previous.pContext); }

    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // The answer of the next box not yet answered (IDOK, IDCANCEL, IDYES, IDNO, ...).
    void QueueAnswer(int answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(answer);
    }

    std::vector<Box> Boxes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes.size();
    }

    // Waits until at least count boxes have been raised; false if that took longer than
    // timeoutMs.
    bool WaitForBoxes(std::size_t count, unsigned timeoutMs = 10000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_raised.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return m_boxes.size() >= count; });
    }

private:
    static int Sink(void* pContext, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
    {
        return static_cast<ScriptedMessageBoxes*>(pContext)->Answer(lpszText, lpszCaption, nType);
    }

    int Answer(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
    {
        int answer = IDOK;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_boxes.push_back(Box{lpszText != NULL ? lpszText : "", lpszCaption != NULL ? lpszCaption : "", nType,
                                  ::GetCurrentThreadId()});
            if (!m_answers.empty())
            {
                answer = m_answers.front();
                m_answers.pop_front();
            }
        }
        m_raised.notify_all();
        return answer;
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_raised;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
    AfxMessageBoxSinkEntry m_previous = {NULL, NULL};
};

} // namespace TestSupport
