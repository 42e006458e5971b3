#pragma once
// The undoable state of an inline object: typed value cells (atoms)
// registered with the object, and the modify command that snapshots all of
// them so that undo and redo exchange the snapshot with the live values.
#include <QObject>
#include <QPointer>
#include <QTextDocument>

#include <utility>
#include <vector>

class KTextObjectAtomDataBase;
class KTextObjectModifyCommand;

class KTextObjectAtomRoot : public QObject
{
    Q_OBJECT
public:
    explicit KTextObjectAtomRoot(QObject *parent = nullptr);
    ~KTextObjectAtomRoot() override;

    // Opens the recording of a change (nested calls record one command).
    void beginModify();
    // Files the open command among the pending ones.
    void endModify();
    // The open command, else the latest pending one, else null; the caller owns it.
    KTextObjectModifyCommand *takeModifyCommand();

    const std::vector<KTextObjectAtomDataBase *> &atoms() const { return m_atoms; }

private:
    friend class KTextObjectAtomDataBase;
    friend class KTextObjectModifyCommand;
    KTextObjectModifyCommand *m_currentCommand = nullptr;
    std::vector<KTextObjectModifyCommand *> m_pendingCommands;
    std::vector<KTextObjectAtomDataBase *> m_atoms;
};

class KTextObjectAtomDataBase
{
public:
    // Registers the atom with its owner; a clone passes register = false.
    explicit KTextObjectAtomDataBase(KTextObjectAtomRoot *owner, bool registerWithOwner = true);
    virtual ~KTextObjectAtomDataBase();
    virtual KTextObjectAtomDataBase *clone() const = 0;
    virtual void swap(KTextObjectAtomDataBase &other) = 0;
    KTextObjectAtomRoot *owner() const { return m_owner; }

private:
    KTextObjectAtomRoot *m_owner;
};

template <typename T>
class KTextObjectAtomData : public KTextObjectAtomDataBase
{
public:
    explicit KTextObjectAtomData(KTextObjectAtomRoot *owner, T value = T())
        : KTextObjectAtomDataBase(owner), m_value(std::move(value))
    {
    }
    KTextObjectAtomDataBase *clone() const override { return new KTextObjectAtomData(m_value, owner()); }
    void swap(KTextObjectAtomDataBase &other) override
    {
        std::swap(m_value, static_cast<KTextObjectAtomData &>(other).m_value);
    }
    const T &value() const { return m_value; }
    void set(T value) { m_value = std::move(value); }

private:
    // The unregistered copy made by clone.
    KTextObjectAtomData(const T &value, KTextObjectAtomRoot *owner)
        : KTextObjectAtomDataBase(owner, false), m_value(value)
    {
    }
    T m_value;
};

class KTextObjectModifyCommand : public QAbstractUndoItem
{
public:
    explicit KTextObjectModifyCommand(KTextObjectAtomRoot *root);
    ~KTextObjectModifyCommand() override;
    void undo() override { exchange(); }
    void redo() override { exchange(); }

private:
    void exchange();
    QPointer<KTextObjectAtomRoot> m_root;
    std::vector<KTextObjectAtomDataBase *> m_snapshots;
};

// Records every atom change of its scope as one modify command of the object.
class KTextObjectModifyGuard
{
public:
    explicit KTextObjectModifyGuard(KTextObjectAtomRoot *root) : m_root(root) { m_root->beginModify(); }
    ~KTextObjectModifyGuard() { m_root->endModify(); }
    KTextObjectModifyGuard(const KTextObjectModifyGuard &) = delete;
    KTextObjectModifyGuard &operator=(const KTextObjectModifyGuard &) = delete;

private:
    KTextObjectAtomRoot *m_root;
};
