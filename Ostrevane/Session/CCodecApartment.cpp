#include "CCodecApartment.h"

#include <thread>

namespace {

// The apartment's usage count is reached by name: the headers offer it only to programs
// built for Windows 8, while Wine and Windows have had it longer.
using MtaUsageIncrement = HRESULT(WINAPI*)(void** ppCookie);
using MtaUsageDecrement = HRESULT(WINAPI*)(void* pCookie);

void* Ole32Function(const char* pszName)
{
    const HMODULE hOle32 = ::GetModuleHandleA("ole32.dll");
    return hOle32 != NULL ? reinterpret_cast<void*>(::GetProcAddress(hOle32, pszName)) : nullptr;
}

} // namespace

CCodecApartment::~CCodecApartment()
{
    Forget();
}

int CCodecApartment::CurrentApartment()
{
    APTTYPE type = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    if (FAILED(::CoGetApartmentType(&type, &qualifier)))
        return -1;
    return int(type);
}

void CCodecApartment::NoteCreator()
{
    const int nApartment = CurrentApartment();
    if (nApartment < 0)
        return;
    if (nApartment == APTTYPE_MTA && m_pMtaHold == nullptr)
    {
        const auto increment = reinterpret_cast<MtaUsageIncrement>(Ole32Function("CoIncrementMTAUsage"));
        void* pCookie = nullptr;
        if (increment != nullptr && SUCCEEDED(increment(&pCookie)))
            m_pMtaHold = pCookie;
    }
    m_bRecorded = TRUE;
    m_nCreatorApartment = nApartment;
    m_dwCreatorThread = ::GetCurrentThreadId();
}

void CCodecApartment::Forget()
{
    m_bRecorded = FALSE;
    m_nCreatorApartment = -1;
    m_dwCreatorThread = 0;
    if (m_pMtaHold != nullptr)
    {
        if (const auto decrement = reinterpret_cast<MtaUsageDecrement>(Ole32Function("CoDecrementMTAUsage")))
            decrement(m_pMtaHold);
        m_pMtaHold = nullptr;
    }
}

CCodecApartment::Where CCodecApartment::Run(const std::function<void()>& call)
{
    if (!m_bRecorded || m_nCreatorApartment != APTTYPE_MTA || CurrentApartment() == APTTYPE_MTA)
    {
        call();
        return Where::CallingThread;
    }
    // The caller is in another apartment (or none): a thread of the multithreaded apartment
    // makes the call. It takes no lock and waits for nothing, so the join is bounded by the
    // call itself.
    std::thread apartmentThread([&call] {
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        call();
        if (SUCCEEDED(hr))
            ::CoUninitialize();
    });
    apartmentThread.join();
    return Where::ApartmentThread;
}
