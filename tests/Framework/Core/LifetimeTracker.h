#pragma once
// Tracked: an element type for container tests that counts its constructions and
// destructions, notices assignment to or destruction of something that is not a live
// Tracked (storage the container never constructed, or destroyed twice), and can be told
// to throw from its N-th next construction.

#include <stdexcept>

struct Tracked {
    static constexpr int kAlive = 0x5A17E;
    static inline int live = 0;
    static inline int misuse = 0;
    static inline int throwCountdown = 0; // > 0: the constructor that brings it to 0 throws

    static void Reset()
    {
        live = 0;
        misuse = 0;
        throwCountdown = 0;
    }

    Tracked() : Tracked(0) {}
    Tracked(int v) : value(v) { Born(); }
    Tracked(const Tracked& other) : value(other.value)
    {
        other.Check();
        Born();
    }
    // Not noexcept: it can be made to throw, so containers must copy rather than move it when
    // they relocate elements.
    Tracked(Tracked&& other) : value(other.value)
    {
        other.Check();
        Born();
    }
    Tracked& operator=(const Tracked& other)
    {
        Check();
        other.Check();
        value = other.value;
        return *this;
    }
    Tracked& operator=(Tracked&& other) noexcept
    {
        Check();
        other.Check();
        value = other.value;
        return *this;
    }
    ~Tracked()
    {
        Check();
        state = 0;
        --live;
    }

    bool operator==(const Tracked& other) const { return value == other.value; }

    int value;

private:
    void Born()
    {
        if (throwCountdown > 0 && --throwCountdown == 0)
            throw std::runtime_error("construction failed");
        state = kAlive;
        ++live;
    }
    void Check() const
    {
        if (state != kAlive)
            ++misuse;
    }

    int state = 0;
};
