#pragma once
// Follows the user's edits after a check run: collects which shapes' text
// or geometry changed, whether slides moved or shapes went away, and at the
// end of a change asks the launcher to update the cards. Text-content cards
// are looked at again at once, on every text change.
#include "yexcore/kyexdatachange.h"

#include <QSet>

namespace kyexnavimocheckppt {

class KCheckPptLauncher;

class KCheckPptDataChangeNotify : public IYexDataChangeNotify
{
public:
    explicit KCheckPptDataChangeNotify(KCheckPptLauncher *launcher) : m_launcher(launcher) {}
    virtual ~KCheckPptDataChangeNotify() = default;

    // The launcher owns the sink: no reference counting.
    HRESULT QueryInterface(REFIID, void **object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT onModelChanged(IKYexModel *) override { return S_OK; }
    HRESULT onChildInserted(IKYexModel *parent, IKYexModel *child, int index) override;
    HRESULT onChildRemoved(IKYexModel *parent, IKYexModel *child, int index) override;
    HRESULT onChildMoved(IKYexModel *parent, IKYexModel *child, int from, int to) override;
    HRESULT onTransactionNotify(int code) override;
    HRESULT onModelDeleting(IKYexModel *) override { return S_OK; }
    HRESULT onPropertyChanged(IKYexModel *model, int property) override;

private:
    KCheckPptLauncher *m_launcher;
    QSet<quintptr> m_changedTextShapes;
    QSet<quintptr> m_changedShapes;
    bool m_slidesChanged = false;
    bool m_shapesRemoved = false;
};

} // namespace kyexnavimocheckppt
