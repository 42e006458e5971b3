#pragma once
// The fixes of the check cards: each executor changes the open presentation
// for one card, the same way in a preview and in an apply (where it runs
// inside one undo step named after it).
#include "check/rules/kcheckpptelementbase.h"

namespace kyexnavimocheckppt {

// Moves each title of the card onto its target position (the base title stays).
class KCheckTitlePosExecutor : public KCheckPptExecutorBase
{
public:
    KCheckTitlePosExecutor(IKPresentation *presentation, const CheckResultList &results);
    bool execute() override;
    int typeCode() const override { return 1; }
    int subTypeCode() const override { return 0; }
    int slideId() const override { return -1; }
    int shapeId() const override { return -1; }

private:
    CheckResultList m_results;
};

// Raises the title's runs below 24 points to 24 points.
class KCheckFontSizeExecutor : public KCheckPptExecutorBase
{
public:
    KCheckFontSizeExecutor(IKPresentation *presentation, std::shared_ptr<CheckTitleFontSizeResult> result);
    bool execute() override;
    int typeCode() const override { return 1; }
    int subTypeCode() const override { return 0; }
    int slideId() const override { return m_result->slideId(); }
    int shapeId() const override { return m_result->shapeId(); }

private:
    std::shared_ptr<CheckTitleFontSizeResult> m_result;
};

// Gives each flagged range its proposed line spacing.
class KCheckLineSpacingExecutor : public KCheckPptExecutorBase
{
public:
    KCheckLineSpacingExecutor(IKPresentation *presentation, const CheckLineSpacingResult &result);
    bool execute() override;
    int typeCode() const override { return 2; }
    int subTypeCode() const override { return 1; }
    int slideId() const override { return m_slideId; }
    int shapeId() const override { return m_shapeId; }

private:
    int m_slideId = -1;
    int m_shapeId = -1;
    QMap<TextRange, float> m_spacings;
};

// Sets the font on every text of the slide range (East Asian and Latin names).
class KCheckFontExecutor : public KCheckPptExecutorBase
{
public:
    KCheckFontExecutor(IKPresentation *presentation, const QString &fontName);
    bool execute() override;
    int typeCode() const override { return 3; }
    int subTypeCode() const override { return 2; }
    int slideId() const override { return -1; }
    int shapeId() const override { return -1; }

private:
    QString m_fontName;
};

// Replaces each occurrence of the card's source text by its proposal.
class KCheckContentExecutor : public KCheckPptExecutorBase
{
public:
    KCheckContentExecutor(IKPresentation *presentation, std::shared_ptr<CheckPptTextContentResult> result);
    bool execute() override;
    int typeCode() const override { return 5; }
    int subTypeCode() const override { return 0; }
    int slideId() const override { return m_result->slideId(); }
    int shapeId() const override { return m_result->shapeId(); }

private:
    std::shared_ptr<CheckPptTextContentResult> m_result;
};

} // namespace kyexnavimocheckppt
