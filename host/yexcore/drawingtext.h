#pragma once
// The text frame and text stream of a drawing shape, as the text-box checks
// read them.
#include "yexcore/abstractshape.h"

namespace drawing {

class AbstractTextStream
{
public:
    explicit AbstractTextStream(const AbstractShape *shape = nullptr) : m_shape(shape) {}
    bool isNull() const { return !m_shape; }
    QString text() const;

private:
    const AbstractShape *m_shape;
};

class AbstractTextFrame
{
public:
    explicit AbstractTextFrame(const AbstractShape *shape = nullptr) : m_shape(shape) {}
    bool isNull() const { return !m_shape; }
    // Whether the frame takes text features.
    bool queryText() const;
    // A null stream when the frame's text cannot be read.
    AbstractTextStream textStream() const;

private:
    const AbstractShape *m_shape;
};

} // namespace drawing
