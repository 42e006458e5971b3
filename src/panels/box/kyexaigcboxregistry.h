#pragma once
// Box type -> the factory of the controller that drives a box of that type.
// The box manager makes its controllers only through this registry; each
// feature puts its factory here with a static registration object at the end
// of its controller's .cpp, so that the manager knows no feature class:
//
//   static const KYexAigcBoxRegistration s_textBox(GenerateText, [](const KYexAigcBoxContext &context)
//       -> IYexAigcBoxController * { return new KText2TextController(context.document); });
//
// A type without a factory opens nothing.
#include "panels/box/kyexaigcboxtypes.h"

#include <QString>

#include <memory>

struct IKDocument;
class IYexAigcBoxController;
class KYexNavimoDispatcher;
namespace kaiyexdispatcher {
class KaiYexDispatcher;
}

// What the manager hands a factory: the box's document and, for the
// generation boxes, the dispatchers the manager shares among them (null for
// the other types).
struct KYexAigcBoxContext
{
    IKDocument *document = nullptr;
    std::shared_ptr<KYexNavimoDispatcher> navimoDispatcher;
    std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> aiDispatcher;
};

// A new controller for the context, owned by the caller.
using KYexAigcBoxFactory = IYexAigcBoxController *(*)(const KYexAigcBoxContext &context);

// Puts the factory under the type for the object's lifetime; the factory the
// type had before comes back when the object ends (a null factory takes the
// type's box away meanwhile).
class KYexAigcBoxRegistration
{
public:
    KYexAigcBoxRegistration(YexAigcBoxType type, KYexAigcBoxFactory factory);
    ~KYexAigcBoxRegistration();
    KYexAigcBoxRegistration(const KYexAigcBoxRegistration &) = delete;
    KYexAigcBoxRegistration &operator=(const KYexAigcBoxRegistration &) = delete;

private:
    YexAigcBoxType m_type;
    KYexAigcBoxFactory m_factory;
    KYexAigcBoxFactory m_previous;
};

// The factory of the type; null when none is registered.
KYexAigcBoxFactory aigcBoxFactory(int type);

// The clean-up of what a refused generation command leaves beside its outline
// file (the paper box's pictures); the feature that makes those files
// registers it. Called with the outline file's full path before the manager
// removes the file itself.
using KYexOutlineFileCleanup = void (*)(const QString &outlinePath);

class KYexOutlineCleanupRegistration
{
public:
    explicit KYexOutlineCleanupRegistration(KYexOutlineFileCleanup cleanup);
    ~KYexOutlineCleanupRegistration();
    KYexOutlineCleanupRegistration(const KYexOutlineCleanupRegistration &) = delete;
    KYexOutlineCleanupRegistration &operator=(const KYexOutlineCleanupRegistration &) = delete;

private:
    KYexOutlineFileCleanup m_cleanup;
};

// Runs every registered clean-up on the outline file.
void cleanUpBesideOutlineFile(const QString &outlinePath);
