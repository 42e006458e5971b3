#pragma once
// The scene categories of presentation topics and the letter test that
// takes a topic for English.
#include <QString>

// The level-1 and level-2 category of a scene word; both stay unchanged
// when the word is not a known scene.
void sceneCategoryTable(const QString &scene, QString &level1, QString &level2);

// More than 95 % of the topic's characters, without white space, dots,
// commas and apostrophes, are ASCII letters; an empty rest is not English.
bool isEnglishLetterText(const QString &topic);
