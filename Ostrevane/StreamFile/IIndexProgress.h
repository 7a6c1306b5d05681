#pragma once
// IIndexProgress: what the recorded-file source reports while it builds the index of a file
// that has none. The side that opens files shows it (the program: the progress dialog);
// a source given none reports nothing.
//
// Called on the thread that opens the file: BeginIndexing once, then ShowPercent with the
// percentage of the file read so far each time it changes (rising), then EndIndexing once.

class IIndexProgress
{
public:
    virtual ~IIndexProgress() = default;

    virtual void BeginIndexing() = 0;
    virtual void ShowPercent(int nPercent) = 0;
    virtual void EndIndexing() = 0;
};
