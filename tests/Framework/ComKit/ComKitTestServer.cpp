// An in-process COM server built with ComKit: a calculator with a dual interface and ProgIDs,
// and a counter with a custom interface and no ProgID.
#include <windows.h>

#include <span>

#include "ComKit.h"
#include "ComKitTestServer_h.h"

namespace {

class Calculator final : public ComObjectBase<Calculator, ComDispatchImpl<IComKitCalculator, IID_IComKitCalculator>>
{
public:
    static std::span<const ComInterfaceEntry<Calculator>> InterfaceTable()
    {
        // Two IIDs share one kind of entry: the dual interface derives from IDispatch, so a query
        // for either can be answered through the IComKitCalculator pointer.
        static const ComInterfaceEntry<Calculator> table[] = {
            ComInterfaceOf<Calculator, IComKitCalculator>(IID_IComKitCalculator),
            ComInterfaceOf<Calculator, IComKitCalculator>(IID_IDispatch),
        };
        return table;
    }

    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override
    {
        if (sum == nullptr)
            return E_POINTER;
        *sum = a + b;
        // A plain addition is enough here, as the class is registered as Apartment and COM then
        // runs the calls to an object on one thread. Add(2, 3) and then Add(4, 1) leave a total of
        // 10.
        m_total += *sum;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Total(LONG* total) override
    {
        if (total == nullptr)
            return E_POINTER;
        *total = m_total;
        return S_OK;
    }

    // The caller owns the returned BSTR and frees it with SysFreeString. When the allocation
    // fails, *text is null and the result is E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE Describe(BSTR* text) override
    {
        if (text == nullptr)
            return E_POINTER;
        *text = ::SysAllocString(L"ComKit calculator");
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    LONG m_total = 0;
};

class Counter final : public ComObjectBase<Counter, IComKitCounter>
{
public:
    static std::span<const ComInterfaceEntry<Counter>> InterfaceTable()
    {
        static const ComInterfaceEntry<Counter> table[] = {
            ComInterfaceOf<Counter, IComKitCounter>(IID_IComKitCounter),
        };
        return table;
    }

    // Registered as Both, so calls may come from several threads at once. The interlocked call
    // returns the value it stored, so concurrent callers get different numbers, starting at 1.
    HRESULT STDMETHODCALLTYPE Increment(LONG* value) override
    {
        if (value == nullptr)
            return E_POINTER;
        *value = ::InterlockedIncrement(&m_value);
        return S_OK;
    }

private:
    LONG m_value = 0;
};

const ComClassEntry kClasses[] = {
    {&CLSID_ComKitCalculator, &ComClassFactory<Calculator>::Create,
     {"ComKit test calculator", "OstrevaneTest.ComKitCalculator.1", "OstrevaneTest.ComKitCalculator", "Apartment"}},
    {&CLSID_ComKitCounter, &ComClassFactory<Counter>::Create, {"ComKit test counter", nullptr, nullptr, "Both"}},
};

} // namespace

COMKIT_SERVER_EXPORTS(kClasses)
