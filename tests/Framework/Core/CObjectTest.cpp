/*
 * Checks run-time class information on a small animal hierarchy. Macros give each participating
 * class a static record with its name, size, base and optional creation function, and the tests
 * reach it both from the class name and from live objects. Following the base links answers
 * whether one class derives from another, and the checked downcasts build on that answer. Objects
 * can also be created from the record and are then owned and deleted through the root class, which
 * needs its virtual destructor.
 */
#include "CObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// A three-level hierarchy: CAnimal (dynamic only) <- CDog (creatable) <- CPuppy (creatable),
// and a sibling branch CCat (creatable) with nothing below.
class CAnimal : public CObject
{
    // This declares the record but no creation function, which suits a class without a default
    // constructor.
    DECLARE_DYNAMIC(CAnimal)
public:
    explicit CAnimal(int nLegs) : m_nLegs(nLegs) {}
    int m_nLegs;
};

class CDog : public CAnimal
{
    // Creation by record calls the default constructor, so a class declared this way must have
    // one.
    DECLARE_DYNCREATE(CDog)
public:
    CDog() : CAnimal(4) {}
    // Overridden in CPuppy, which lets a test see that a created object really has the derived
    // behaviour.
    virtual const char* Sound() const { return "woof"; }
};

class CPuppy : public CDog
{
    DECLARE_DYNCREATE(CPuppy)
public:
    const char* Sound() const override { return "yip"; }
    // The array makes CPuppy larger than CDog for the size comparison, and its initial text shows
    // that member initialisers ran on a created object.
    char m_name[32] = "rex";
};

class CCat : public CAnimal
{
    DECLARE_DYNCREATE(CCat)
public:
    CCat() : CAnimal(4) {}
};

// A class of the hierarchy without run-time information of its own: it reports its base's.
class CPlainAnimal : public CAnimal
{
public:
    CPlainAnimal() : CAnimal(2) {}
};

// Each macro defines the record declared in the class; the second argument supplies the base link
// that IsKindOf follows.
IMPLEMENT_DYNAMIC(CAnimal, CObject)
IMPLEMENT_DYNCREATE(CDog, CAnimal)
IMPLEMENT_DYNCREATE(CPuppy, CDog)
IMPLEMENT_DYNCREATE(CCat, CAnimal)

TEST(CObjectTest, RuntimeClassDescribesEachClass)
{
    struct Case
    {
        CRuntimeClass* pClass;
        const char* name;
        int nSize;
        // NULL for the root, where the chain ends.
        CRuntimeClass* pBase;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CObject), "CObject", static_cast<int>(sizeof(CObject)), NULL},
        {RUNTIME_CLASS(CAnimal), "CAnimal", static_cast<int>(sizeof(CAnimal)), RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CDog), "CDog", static_cast<int>(sizeof(CDog)), RUNTIME_CLASS(CAnimal)},
        {RUNTIME_CLASS(CPuppy), "CPuppy", static_cast<int>(sizeof(CPuppy)), RUNTIME_CLASS(CDog)},
        {RUNTIME_CLASS(CCat), "CCat", static_cast<int>(sizeof(CCat)), RUNTIME_CLASS(CAnimal)},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.pClass->m_lpszClassName, c.name);
        EXPECT_EQ(c.pClass->m_nObjectSize, c.nSize) << c.name;
        EXPECT_EQ(c.pClass->m_pBaseClass, c.pBase) << c.name;
        // None of these classes states a schema number of its own, and each reports 0xFFFF.
        EXPECT_EQ(c.pClass->m_wSchema, 0xFFFFu) << c.name;
    }
    EXPECT_GT(RUNTIME_CLASS(CPuppy)->m_nObjectSize, RUNTIME_CLASS(CDog)->m_nObjectSize);
}

TEST(CObjectTest, GetRuntimeClassIsTheDynamicType)
{
    CPuppy puppy;
    CCat cat;
    CPlainAnimal plain;
    // The objects are seen through base references, so the right answer has to come from the
    // virtual call and not from the declared type.
    const CObject& puppyAsObject = puppy;
    const CAnimal& catAsAnimal = cat;
    EXPECT_EQ(puppyAsObject.GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
    EXPECT_EQ(catAsAnimal.GetRuntimeClass(), RUNTIME_CLASS(CCat));
    // Without the macro the class inherits CAnimal's override, so its own name never appears.
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(CAnimal));
}

TEST(CObjectTest, IsKindOfFollowsTheWholeChain)
{
    CPuppy puppy;
    CDog dog;
    CCat cat;
    CPlainAnimal plain;
    struct Case
    {
        const char* name;
        const CObject* pObject;
        CRuntimeClass* pClass;
        bool expected;
    };
    // For the puppy the chain is CPuppy, CDog, CAnimal, CObject. CCat is not on it, although both
    // share CAnimal, so siblings must give false.
    const Case cases[] = {
        {"puppy is puppy", &puppy, RUNTIME_CLASS(CPuppy), true},
        {"puppy is dog", &puppy, RUNTIME_CLASS(CDog), true},
        {"puppy is animal", &puppy, RUNTIME_CLASS(CAnimal), true},
        {"puppy is object", &puppy, RUNTIME_CLASS(CObject), true},
        {"puppy is not cat", &puppy, RUNTIME_CLASS(CCat), false},
        {"dog is not puppy", &dog, RUNTIME_CLASS(CPuppy), false},
        {"dog is animal", &dog, RUNTIME_CLASS(CAnimal), true},
        {"cat is animal", &cat, RUNTIME_CLASS(CCat), true},
        {"cat is not dog", &cat, RUNTIME_CLASS(CDog), false},
        {"plain is animal", &plain, RUNTIME_CLASS(CAnimal), true},
        {"plain is not dog", &plain, RUNTIME_CLASS(CDog), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pObject->IsKindOf(c.pClass) != FALSE, c.expected) << c.name;

    // The same question put to the records, with no object involved. The relation runs one way,
    // and a class counts as derived from itself.
    EXPECT_TRUE(RUNTIME_CLASS(CPuppy)->IsDerivedFrom(RUNTIME_CLASS(CAnimal)));
    EXPECT_FALSE(RUNTIME_CLASS(CAnimal)->IsDerivedFrom(RUNTIME_CLASS(CPuppy)));
    EXPECT_TRUE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CCat)));
}

TEST(CObjectTest, CreateObjectMakesTheDescribedClass)
{
    // The caller owns what CreateObject returns; the smart pointer deletes it through CObject.
    std::unique_ptr<CObject> pDog(RUNTIME_CLASS(CDog)->CreateObject());
    std::unique_ptr<CObject> pPuppy(RUNTIME_CLASS(CPuppy)->CreateObject());
    std::unique_ptr<CObject> pCat(RUNTIME_CLASS(CCat)->CreateObject());
    // The pointers are dereferenced below, so a null one has to stop the test here.
    ASSERT_NE(pDog, nullptr);
    ASSERT_NE(pPuppy, nullptr);
    ASSERT_NE(pCat, nullptr);
    EXPECT_EQ(pDog->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    EXPECT_EQ(pPuppy->GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
    EXPECT_EQ(pCat->GetRuntimeClass(), RUNTIME_CLASS(CCat));

    // The objects are fully constructed, virtual functions included.
    const CDog* pAsDog = dynamic_cast<const CDog*>(pPuppy.get());
    ASSERT_NE(pAsDog, nullptr);
    EXPECT_STREQ(pAsDog->Sound(), "yip");
    EXPECT_EQ(pAsDog->m_nLegs, 4);
    EXPECT_STREQ(static_cast<CPuppy*>(pPuppy.get())->m_name, "rex");
    EXPECT_STREQ(static_cast<CDog*>(pDog.get())->Sound(), "woof");

    // The static creation function of the class does the same.
    std::unique_ptr<CObject> pDirect(CPuppy::CreateObject());
    EXPECT_EQ(pDirect->GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
}

TEST(CObjectTest, ClassesNotDeclaredCreatableGiveNull)
{
    // The creation pointer in these records is null, and CreateObject reports that by returning
    // NULL instead of calling it.
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->m_pfnCreateObject, nullptr);
    EXPECT_NE(RUNTIME_CLASS(CDog)->m_pfnCreateObject, nullptr);
}

TEST(CObjectTest, DowncastsCheckTheClass)
{
    CPuppy puppy;
    CCat cat;
    CObject* pPuppy = &puppy;
    CObject* pCat = &cat;
    // A cast to the exact class or to one of its bases succeeds and gives the same object.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, pPuppy), &puppy);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CPuppy, pPuppy), &puppy);
    // A cat is not a dog, so the result is null and the caller has to test for it.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, pCat), nullptr);
    // A null pointer passes through as null; the cast gives NULL the pointer type the macro works
    // with.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, static_cast<CObject*>(NULL)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CAnimal, pCat), &cat);
    EXPECT_EQ(STATIC_DOWNCAST(CAnimal, static_cast<CObject*>(NULL)), nullptr);
}

TEST(CObjectDeathTest, StaticDowncastToAnotherClassIsCaughtInDebugBuilds)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is made in debug builds only (a release build would run the bad cast); "
                    "the native debug tree (build/host) runs it";
#else
    CCat cat;
    CObject* pCat = &cat;
    // In debug builds the macro checks the class before casting, and the failed check ends the
    // child process.
    EXPECT_DEATH(STATIC_DOWNCAST(CDog, pCat), "");
#endif
}

TEST(CObjectTest, DeletingThroughTheRootDestroysTheWholeObject)
{
    // The destructor is virtual: the derived part's destructor runs too.
    static int s_nDestroyed = 0;
    class CCounted : public CDog
    {
    public:
        ~CCounted() override { ++s_nDestroyed; }
    };
    // The static keeps its value between runs in one process, so it is set back for a repeated
    // test.
    s_nDestroyed = 0;
    // The static type is the root class, so the delete below reaches the counting destructor only
    // by virtual dispatch.
    CObject* pObject = new CCounted;
    delete pObject;
    EXPECT_EQ(s_nDestroyed, 1);
}
} // namespace
