#include "conversion/kcustomgeneratehandle.h"

KCustomGenerateHandle::KCustomGenerateHandle(QObject *owner) : QObject(owner)
{
}
