#pragma once
// The intention registry: intention code -> the factory item of the class
// that handles it. Each intention class has one factory item, a static
// object that registers itself when the library is loaded and unregisters
// when it is unloaded:
//
//   static const KIntentionFactoryItem<KChangeColorIntention>
//       s_changeColorItem(u"KChangeColorIntention", u"ppt_change_color");
//
// An empty code gives the recognition fallback KNullIntention.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

class IIntention;
class KYexNavimo;

class KIntentionFactoryItemBase
{
public:
    // The views point at constant text of the program.
    KIntentionFactoryItemBase(QStringView className, QStringView intentionCode)
        : m_className(className), m_intentionCode(intentionCode)
    {
    }
    virtual ~KIntentionFactoryItemBase() = default;
    KIntentionFactoryItemBase(const KIntentionFactoryItemBase &) = delete;
    KIntentionFactoryItemBase &operator=(const KIntentionFactoryItemBase &) = delete;

    QStringView className() const { return m_className; }
    QStringView intentionCode() const { return m_intentionCode; }

    // A new intention of the item's class for the assistant; null when the
    // assistant is not a KYexNavimo.
    virtual IIntention *create(const QString &code, QObject *assistant, QObject *parent) = 0;

private:
    QStringView m_className;
    QStringView m_intentionCode;
};

using KIntentionRegistry = QHash<QStringView, KIntentionFactoryItemBase *>;

// Puts the item under its code (replacing an item of an equal code).
void registerIntentionFactoryItem(KIntentionFactoryItemBase *item);
// Removes the entry of the item's code only when it holds this very item.
void unregisterIntentionFactoryItem(KIntentionFactoryItemBase *item);
// The registry, made on first use.
KIntentionRegistry &intentionFactoryRegistry();

// A new intention for the code, owned by the caller: KNullIntention for an
// empty code or for a class that is not available, null for an unknown code
// or an assistant that is not a KYexNavimo.
IIntention *createIntention(const QString &code, QObject *assistant, QObject *parent);

template <class Intention, class Navimo = KYexNavimo> class KIntentionFactoryItem : public KIntentionFactoryItemBase
{
public:
    KIntentionFactoryItem(QStringView className, QStringView intentionCode)
        : KIntentionFactoryItemBase(className, intentionCode)
    {
        registerIntentionFactoryItem(this);
    }
    ~KIntentionFactoryItem() override { unregisterIntentionFactoryItem(this); }

    IIntention *create(const QString &code, QObject *assistant, QObject *parent) override
    {
        Navimo *navimo = qobject_cast<Navimo *>(assistant);
        if (!navimo)
            return nullptr;
        return new Intention(code, navimo, parent);
    }
};
