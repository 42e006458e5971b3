#pragma once
// Puts a generated text into the open presentation through the selection:
// typed after or in place of it, in place of the selected text, or into an
// empty placeholder of the shown slide or a new text box of the view. Typing
// and the new text box are single undo steps with the host's own names
// ("Typing", "Insert Text Box"); an outer host command that holds the static
// guard only gets the description. Replacing joins the step the host has
// open. The result panel and the text web box both insert through it.
#include "yexcore/kformattransguard.h"

#include <QString>
#include <QVector>

#include <functional>

struct IKShape;

class KText2TextInserter
{
public:
    // The paragraph levels written onto the receiving shape for a text.
    using LevelsOf = std::function<QVector<int>(const QString &text)>;
    // Called with the shape that received the text, before the step commits.
    using ShapeFilled = std::function<void(IKShape *shape)>;

    // addTextFramePolicy: the empty placeholders a new text box fills first
    // (0 title kinds, 1 body kinds, other values none).
    KText2TextInserter(int addTextFramePolicy, LevelsOf levelsOf, ShapeFilled shapeFilled = ShapeFilled());

    // After the selection when append is set and nothing or everything of the
    // frame is selected, else in place of the selection; line feeds are kept
    // and no levels are set. A selection that takes no text gets a new text box.
    void typeText(const QString &text, bool append);
    // In place of the selection's text (line feeds become paragraph breaks),
    // with the levels from the selected range's first paragraph on. A
    // selection that takes no text, or selected characters that are no single
    // range (table cells, SmartArt), get a new text box instead.
    void replaceText(const QString &text);
    // Into the first empty placeholder of the policy on the shown slide, else
    // into a new text box of the view, with the levels from its first paragraph.
    void insertTextBox(const QString &text);

    // The host's undo step text of a source text and its disambiguation.
    static QString undoDescription(const char *text, const char *disambiguation);

    // One undo step of the host: opened unless an outer host command holds
    // the static guard, which then only takes the description; commit
    // leaves the outer command's step to it. The step ends with its scope.
    class Step
    {
    public:
        explicit Step(const QString &description);
        void commit();

    private:
        KFormatTransGuard m_guard;
    };

    // Host placeholder types a policy fills, in the order tried.
    static QVector<int> placeholderCandidates(int policy);

private:
    void filled(IKShape *shape) const;

    int m_policy = 0;
    LevelsOf m_levelsOf;
    ShapeFilled m_shapeFilled;
};
