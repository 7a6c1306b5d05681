#pragma once
// CObject: the root of the class library's object hierarchy, with run-time class
// information (RUNTIME_CLASS, IsKindOf) and dynamic creation by class descriptor.

#include "FrameworkBase.h"

class CObject;

// Describes one class: its name, size, base class and, for classes declared with
// DECLARE_DYNCREATE, how to create an object of it. One static instance per class,
// made by IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)();     // NULL when the class cannot be created dynamically
    CRuntimeClass* m_pBaseClass;         // NULL only for CObject

    // A new object of this class, or NULL when the class was not declared creatable.
    CObject* CreateObject() const;
    // TRUE when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

// The descriptor of a class declared with DECLARE_DYNAMIC or DECLARE_DYNCREATE.
#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name) \
public: \
    static const CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* CreateObject();

#define FRAMEWORK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew) \
    const CRuntimeClass class_name::class##class_name = { \
        #class_name, static_cast<int>(sizeof(class class_name)), 0xFFFF, pfnNew, \
        RUNTIME_CLASS(base_class_name) }; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    FRAMEWORK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() { return new class_name; } \
    FRAMEWORK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

class CObject
{
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    // TRUE when this object's class is pClass or derives from it.
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    // Debug check of the object's state; derived classes extend it.
    virtual void AssertValid() const;

protected:
    CObject() = default;

private:
    // Objects of the hierarchy are not copyable unless a derived class says how.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// pObject when it is of class pClass (or derived), else NULL.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
// pObject, checked in debug builds to be of class pClass (or derived).
CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxStaticDownCast(RUNTIME_CLASS(class_name), object)))
