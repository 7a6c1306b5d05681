/*
 * Checks how exceptions are thrown by pointer, released and turned into text, and how OS and errno
 * codes become file error causes. Handlers own what they catch: they call Delete or leave it to
 * the macros, and a static instance count shows whether the object was destroyed. That count
 * outlives a test, so the tests that read it set it to zero first. The message checks preload
 * their output, so that a value left unwritten is noticed. The mapping tests run tables of codes
 * through the plain conversion and then go through real throws.
 */
#include "CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace
{
// Counts live instances, to see that Delete frees exactly the heap-made exceptions.
class CCountedException : public CException
{
public:
    static int s_nAlive;
    // With the default TRUE, Delete destroys the object, which must then come from new. FALSE is
    // for static or stack objects, which Delete has to leave alone.
    explicit CCountedException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) { ++s_nAlive; }
    ~CCountedException() override { --s_nAlive; }
};
int CCountedException::s_nAlive = 0;

// Returns the text up to its terminator. The help number starts at 77, so finding 0 proves that
// the call wrote it.
std::string Message(const CException& e, UINT nMax = 512)
{
    std::string buffer(nMax, '#');
    UINT nHelp = 77;
    EXPECT_TRUE(e.GetErrorMessage(&buffer[0], nMax, &nHelp));
    EXPECT_EQ(nHelp, 0u);
    return buffer.c_str();
}

TEST(CExceptionTest, ExceptionsAreThrownAndCaughtAsPointers)
{
    bool bCaught = false;
    try
    {
        AfxThrowFileException(CFileException::diskFull, 112, "C:\\data\\x.yrb");
    }
    catch (CFileException* e)
    {
        bCaught = true;
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, 112);
        EXPECT_STREQ(e->m_strFileName, "C:\\data\\x.yrb");
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        e->Delete(); // freed; the leak checker of the native build would notice otherwise
    }
    EXPECT_TRUE(bCaught);

    // A handler for the base class catches the derived ones.
    try
    {
        // OS error 5 is turned into the accessDenied cause, while the raw number stays in
        // m_lOsError.
        CFileException::ThrowOsError(5, "locked.dat");
    }
    catch (CException* e)
    {
        // The cast checks the runtime class and gives null for an object of another class, so the
        // ASSERT must come before pFile is used.
        CFileException* pFile = DYNAMIC_DOWNCAST(CFileException, e);
        ASSERT_NE(pFile, nullptr);
        EXPECT_EQ(pFile->m_cause, CFileException::accessDenied);
        EXPECT_EQ(pFile->m_lOsError, 5);
        e->Delete();
    }

    // An OS error of 0 is no error: nothing is thrown.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "fine.dat"));
    EXPECT_NO_THROW(CFileException::ThrowErrno(0));
}

TEST(CExceptionTest, DeleteFreesOnlyExceptionsMadeToBeDeleted)
{
    // The count may be left over from another test; the checks below rely on starting at zero.
    CCountedException::s_nAlive = 0;
    try
    {
        throw new CCountedException;
    }
    catch (CException* e)
    {
        EXPECT_EQ(CCountedException::s_nAlive, 1);
        e->Delete();
    }
    EXPECT_EQ(CCountedException::s_nAlive, 0);

    // A preallocated one survives Delete and can be thrown again.
    static CCountedException s_shared(FALSE);
    // The second round throws the object that Delete was called on in the first, which works only
    // if it was not destroyed.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        try
        {
            throw &s_shared;
        }
        catch (CException* e)
        {
            EXPECT_EQ(e, &s_shared);
            e->Delete();
        }
        // The one instance still counted is s_shared, as the heap-made exception above is gone.
        EXPECT_EQ(CCountedException::s_nAlive, 1);
    }
}

TEST(CExceptionTest, MemoryExceptionIsPreallocated)
{
    CMemoryException* pFirst = NULL;
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        try
        {
            AfxThrowMemoryException();
        }
        catch (CMemoryException* e)
        {
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            EXPECT_EQ(Message(*e), "Out of memory.");
            // The first round records the address and the second compares with it, so a new object
            // for each throw would be noticed.
            if (pFirst == NULL)
                pFirst = e;
            EXPECT_EQ(e, pFirst); // the same object each time
            e->Delete();          // must leave it alone
        }
    }
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetRuntimeClass(), RUNTIME_CLASS(CMemoryException));
}

TEST(CExceptionTest, TryCatchMacrosDeleteTheException)
{
    CCountedException::s_nAlive = 0;
    int nHandled = 0;
    TRY
    {
        THROW(new CCountedException);
    }
    // The thrown object is not a file exception, so this handler must be passed over and the one
    // for the base class taken.
    CATCH(CFileException, e)
    {
        (void)e;
        ADD_FAILURE() << "wrong handler";
    }
    AND_CATCH(CException, e)
    {
        ++nHandled;
        // Inside the handler the object is still alive; it is deleted when the handler is left,
        // without a call to Delete here.
        EXPECT_EQ(CCountedException::s_nAlive, 1);
    }
    END_CATCH
    EXPECT_EQ(nHandled, 1);
    EXPECT_EQ(CCountedException::s_nAlive, 0);

    // THROW_LAST hands the same object on to the outer handler, which deletes it.
    CException* pInner = NULL;
    TRY
    {
        TRY
        {
            THROW(new CCountedException);
        }
        CATCH_ALL(e)
        {
            // Kept for comparing addresses only: the outer handler deletes the object, so pInner
            // must not be dereferenced after that.
            pInner = e;
            // Leaves the inner handler without deleting the exception; a deletion here would hand
            // a dangling pointer to the outer one.
            THROW_LAST();
        }
        END_CATCH_ALL
    }
    CATCH_ALL(e)
    {
        EXPECT_EQ(e, pInner);
        EXPECT_EQ(CCountedException::s_nAlive, 1);
    }
    // The handler is done with the object here and the macros delete it, which brings the count
    // from 1 back to 0.
    END_CATCH_ALL
    EXPECT_NE(pInner, nullptr);
    EXPECT_EQ(CCountedException::s_nAlive, 0);
}

TEST(CExceptionTest, BaseClassHasNoMessage)
{
    CCountedException e(FALSE);
    // Filled beforehand, so that the empty string found later must have been written by the call:
    // it returns FALSE but still clears the text and the help number.
    char buffer[16] = "untouched";
    UINT nHelp = 5;
    EXPECT_FALSE(e.GetErrorMessage(buffer, sizeof(buffer), &nHelp));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(nHelp, 0u);
    // A null buffer of size 0 and an omitted help pointer must both be accepted.
    EXPECT_FALSE(e.GetErrorMessage(NULL, 0));
}

TEST(CFileExceptionTest, MessagesNameTheCauseAndTheFile)
{
    struct Case
    {
        int cause;
        const char* expected;
    };
    // Covers the named causes, then 99 and -1, which lie outside them and must fall back to the
    // text for an unknown error instead of reading past a table.
    const Case cases[] = {
        {CFileException::none, "No error occurred: C:\\x.yrb"},
        {CFileException::genericException, "An unexpected error occurred while accessing the file: C:\\x.yrb"},
        {CFileException::fileNotFound, "The file could not be found: C:\\x.yrb"},
        {CFileException::badPath, "All or part of the path is invalid: C:\\x.yrb"},
        {CFileException::tooManyOpenFiles, "Too many files are open: C:\\x.yrb"},
        {CFileException::accessDenied, "Access to the file was denied: C:\\x.yrb"},
        {CFileException::invalidFile, "An invalid file handle was used: C:\\x.yrb"},
        {CFileException::removeCurrentDir, "The current working directory cannot be removed: C:\\x.yrb"},
        {CFileException::directoryFull, "There is no room left in the directory: C:\\x.yrb"},
        {CFileException::badSeek, "The file pointer could not be moved to the requested place: C:\\x.yrb"},
        {CFileException::hardIO, "A hardware error occurred while accessing the file: C:\\x.yrb"},
        {CFileException::sharingViolation, "The file is in use by another program: C:\\x.yrb"},
        {CFileException::lockViolation, "Part of the file is locked by another program: C:\\x.yrb"},
        {CFileException::diskFull, "The disk is full: C:\\x.yrb"},
        {CFileException::endOfFile, "The end of the file was reached: C:\\x.yrb"},
        {99, "An unknown file error occurred: C:\\x.yrb"},
        {-1, "An unknown file error occurred: C:\\x.yrb"},
    };
    for (const Case& c : cases)
    {
        // The OS error is 0 in every row, so the text can depend only on the cause and the file
        // name.
        const CFileException e(c.cause, 0, "C:\\x.yrb");
        EXPECT_EQ(Message(e), c.expected) << c.cause;
    }
    // Without a file name the sentence simply ends.
    EXPECT_EQ(Message(CFileException(CFileException::fileNotFound)), "The file could not be found.");
    EXPECT_EQ(Message(CFileException()), "No error occurred.");
}

TEST(CFileExceptionTest, MessagesAreCutToTheBufferAndTerminated)
{
    const CFileException e(CFileException::fileNotFound, 2, "C:\\x.yrb");
    const std::string full = "The file could not be found: C:\\x.yrb";
    // The sizes include the edges: 1 leaves room for the terminator alone, the full length of 37
    // loses the last character, and 38 is an exact fit.
    for (UINT nMax : {1u, 2u, 5u, 10u, static_cast<UINT>(full.size()), static_cast<UINT>(full.size() + 1), 260u})
    {
        char buffer[300];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_TRUE(e.GetErrorMessage(buffer, nMax));
        // One place is kept for the terminator: a size of 5 leaves four characters, "The " with
        // its space.
        const std::size_t nExpected = std::min<std::size_t>(full.size(), nMax - 1);
        EXPECT_EQ(std::string(buffer), full.substr(0, nExpected)) << nMax;
        // The byte just after the stated size must keep its filler. The array has 300 bytes, so
        // this index is valid even for 260.
        EXPECT_EQ(buffer[nMax], '#') << "wrote past the buffer of " << nMax;
    }
    // A long file name is cut too.
    const std::string longName(1000, 'n');
    const CFileException eLong(CFileException::badPath, 3, longName.c_str());
    char buffer[261];
    // A guard byte behind the 260 that the call is told about. The text is far longer, so 259
    // characters and the terminator must fill the space exactly.
    buffer[260] = '#';
    EXPECT_TRUE(eLong.GetErrorMessage(buffer, 260));
    EXPECT_EQ(std::strlen(buffer), 259u);
    EXPECT_EQ(buffer[260], '#');
    // No buffer: nothing written, nothing to report.
    EXPECT_FALSE(e.GetErrorMessage(NULL, 0));
    // With a size of 0 there is no room even for a terminator, so a valid pointer must not be
    // written through either.
    char untouched = '#';
    EXPECT_FALSE(e.GetErrorMessage(&untouched, 0));
    EXPECT_EQ(untouched, '#');
}

TEST(CFileExceptionTest, OsErrorsMapToCauses)
{
    struct Case
    {
        LONG lOsError;
        int cause;
    };
    // Several codes share a cause, and some pairs are easy to get wrong: 6, an invalid handle,
    // maps to fileNotFound and not to invalidFile, and 80 and 183, for things that already exist,
    // map to accessDenied. The last five rows have no cause of their own and become
    // genericException, including a negative and a very large number.
    const Case cases[] = {
        {0, CFileException::none},
        {2, CFileException::fileNotFound},        // ERROR_FILE_NOT_FOUND
        {3, CFileException::badPath},             // ERROR_PATH_NOT_FOUND
        {4, CFileException::tooManyOpenFiles},    // ERROR_TOO_MANY_OPEN_FILES
        {5, CFileException::accessDenied},        // ERROR_ACCESS_DENIED
        {6, CFileException::fileNotFound},        // ERROR_INVALID_HANDLE
        {15, CFileException::badPath},            // ERROR_INVALID_DRIVE
        {16, CFileException::removeCurrentDir},   // ERROR_CURRENT_DIRECTORY
        {18, CFileException::fileNotFound},       // ERROR_NO_MORE_FILES
        {19, CFileException::accessDenied},       // ERROR_WRITE_PROTECT
        {21, CFileException::hardIO},             // ERROR_NOT_READY
        {23, CFileException::hardIO},             // ERROR_CRC
        {25, CFileException::badSeek},            // ERROR_SEEK
        {26, CFileException::invalidFile},        // ERROR_NOT_DOS_DISK
        {29, CFileException::hardIO},             // ERROR_WRITE_FAULT
        {32, CFileException::sharingViolation},   // ERROR_SHARING_VIOLATION
        {33, CFileException::lockViolation},      // ERROR_LOCK_VIOLATION
        {36, CFileException::tooManyOpenFiles},   // ERROR_SHARING_BUFFER_EXCEEDED
        {38, CFileException::endOfFile},          // ERROR_HANDLE_EOF
        {39, CFileException::diskFull},           // ERROR_HANDLE_DISK_FULL
        {53, CFileException::badPath},            // ERROR_BAD_NETPATH
        {67, CFileException::badPath},            // ERROR_BAD_NET_NAME
        {80, CFileException::accessDenied},       // ERROR_FILE_EXISTS
        {82, CFileException::directoryFull},      // ERROR_CANNOT_MAKE
        {112, CFileException::diskFull},          // ERROR_DISK_FULL
        {123, CFileException::badPath},           // ERROR_INVALID_NAME
        {131, CFileException::badSeek},           // ERROR_NEGATIVE_SEEK
        {132, CFileException::badSeek},           // ERROR_SEEK_ON_DEVICE
        {158, CFileException::lockViolation},     // ERROR_NOT_LOCKED
        {161, CFileException::badPath},           // ERROR_BAD_PATHNAME
        {183, CFileException::accessDenied},      // ERROR_ALREADY_EXISTS
        {206, CFileException::badPath},           // ERROR_FILENAME_EXCED_RANGE
        {1, CFileException::genericException},    // ERROR_INVALID_FUNCTION
        {8, CFileException::genericException},    // ERROR_NOT_ENOUGH_MEMORY
        {87, CFileException::genericException},   // ERROR_INVALID_PARAMETER
        {-1, CFileException::genericException},
        {100000, CFileException::genericException},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CFileException::OsErrorToException(c.lOsError), c.cause) << c.lOsError;
        // Code 0 throws nothing, so it would run into the failure line below.
        if (c.lOsError == 0)
            continue;
        try
        {
            CFileException::ThrowOsError(c.lOsError, "f.bin");
            // Reached only when the call returns; a thrown exception goes straight to the handler.
            ADD_FAILURE() << "nothing thrown for " << c.lOsError;
        }
        catch (CFileException* e)
        {
            EXPECT_EQ(e->m_cause, c.cause) << c.lOsError;
            // The mapping loses detail, so the exact OS code has to be kept beside the cause: 21,
            // 23 and 29 all become hardIO.
            EXPECT_EQ(e->m_lOsError, c.lOsError);
            EXPECT_STREQ(e->m_strFileName, "f.bin");
            e->Delete();
        }
    }
}

TEST(CFileExceptionTest, ErrnoValuesMapToCauses)
{
    struct Case
    {
        int nErrno;
        int cause;
    };
    // Written with the errno names, as their numbers can differ between platforms. EINTR stands
    // for values without a cause of their own, and EBADF gives invalidFile, unlike OS error 6
    // above.
    const Case cases[] = {
        {ENOENT, CFileException::fileNotFound},   {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},    {EBADF, CFileException::invalidFile},
        {EMFILE, CFileException::tooManyOpenFiles}, {ENOSPC, CFileException::diskFull},
        {EIO, CFileException::hardIO},            {ESPIPE, CFileException::badSeek},
        {ENOTDIR, CFileException::badPath},       {EINTR, CFileException::genericException},
        {0, CFileException::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::ErrnoToException(c.nErrno), c.cause) << c.nErrno;
    try
    {
        CFileException::ThrowErrno(ENOENT, "gone.txt");
        ADD_FAILURE() << "nothing thrown";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        // The same member holds the errno value here, so a reader of m_lOsError must know which of
        // the two functions threw.
        EXPECT_EQ(e->m_lOsError, ENOENT);
        e->Delete();
    }
}

TEST(CFileExceptionTest, DefaultsAndRuntimeClass)
{
    const CFileException e;
    EXPECT_EQ(e.m_cause, CFileException::none);
    // The default is -1 and not 0, because 0 is itself a code, the one for no error.
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_TRUE(e.m_strFileName.IsEmpty());
    EXPECT_EQ(e.GetRuntimeClass(), RUNTIME_CLASS(CFileException));
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_STREQ(RUNTIME_CLASS(CFileException)->m_lpszClassName, "CFileException");
    // The runtime class can be used for type checks but not for creating objects by class, so
    // CreateObject gives null.
    EXPECT_EQ(RUNTIME_CLASS(CFileException)->CreateObject(), nullptr);
}
} // namespace
