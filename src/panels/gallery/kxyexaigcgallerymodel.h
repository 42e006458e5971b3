#pragma once
// Models of the instruction gallery under the text box's input: the popup's
// model (configured instruction menus, the collected instructions, the
// settings entry, or search results while the user types) and the model of
// one sub-menu, which shows its menu item's children.
#include "panels/instructions/kyexinstructiondata.h"

#include "hoxel/kgalleryview.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QPointer>

#include <vector>

struct IUnknown;
class KxYexAIGCGalleryBaseItem;
class KxYexAIGCMenuItem;

class KxYexAIGCGalleryAbstractModel : public KGalleryAbstractModel
{
    Q_OBJECT
public:
    using KGalleryAbstractModel::KGalleryAbstractModel;
    // Keyboard navigation over triggerable elements, without wrapping.
    virtual int prevEnabledIndex();
    virtual int nextEnabledIndex();
    virtual int lastEnabledIndex();
};

class KxYexAIGCGalleryModel : public KxYexAIGCGalleryAbstractModel
{
    Q_OBJECT
public:
    explicit KxYexAIGCGalleryModel(QObject *parent);
    ~KxYexAIGCGalleryModel() override;

    void setHostWindow(IUnknown *hostWindow) { m_hostWindow = hostWindow; }
    // Rebuilds the items from the menu configuration; false when there is
    // nothing to build (no presets, empty configuration).
    bool loadInstructionMenus();
    void searchInstruction(const QString &keyword);
    void cancelInstructionSearch();
    void requestCollectionInstructions();

    bool prepareItems() override;
    void hoverIndex(int index) override;
    void clear() override;

    // The menu configuration ("commands") of a project: the remote item, else
    // the local file of the project.
    static QJsonArray instructionMenuJson(qint64 project);

    const std::vector<KxYexAIGCGalleryBaseItem *> &items() const { return m_items; }
    const std::vector<KxYexAIGCGalleryBaseItem *> &collectionItems() const { return m_collectionItems; }

signals:
    void sigRequestCollectionSuccess();
    void sigShowPopup(bool show);

public slots:
    void onSearchInstructionFinished(QNetworkReply::NetworkError error, const QJsonObject &reply);
    void onCollectionInstructionFinished(const QList<InstructionData> &list);

protected:
    // Builds a child model (no configuration, no signals of the manager).
    KxYexAIGCGalleryModel(QObject *parent, bool child);
    // The widget next to whose right edge an open sub-menu keeps the hover.
    virtual QWidget *hoverReferenceWidget() const;
    // Takes the elements off the list (not destroying them).
    void removeAllElements();

private:
    KxYexAIGCGalleryBaseItem *instructionForMenuEntry(const QJsonObject &entry, const QIcon &icon, QWidget *parent);
    void applySelectionRequirement(const QJsonObject &entry, KxYexAIGCGalleryBaseItem *item, bool hasText);
    void retire(std::vector<KxYexAIGCGalleryBaseItem *> &list);
    void deleteRetired();
    QWidget *parentWidget() const;

    std::vector<KxYexAIGCGalleryBaseItem *> m_items;
    IUnknown *m_hostWindow = nullptr;
    std::vector<KxYexAIGCGalleryBaseItem *> m_collectionItems;
    // Items replaced or shown only for a search: deleted once off the list.
    std::vector<KxYexAIGCGalleryBaseItem *> m_retired;
};

class KxYexAIGCGalleryChildModel : public KxYexAIGCGalleryModel
{
    Q_OBJECT
public:
    explicit KxYexAIGCGalleryChildModel(KxYexAIGCMenuItem *parent);
    ~KxYexAIGCGalleryChildModel() override;

    bool prepareItems() override { return true; }
    void clear() override;

protected:
    QWidget *hoverReferenceWidget() const override;

private:
    QPointer<KxYexAIGCMenuItem> m_menu;
};
