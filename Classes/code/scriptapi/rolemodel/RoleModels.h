#pragma once
// The role models of units and cards: the size a model is drawn at, and the battle
// unit's armature made from its record.
#include <string>

namespace Config {
struct roleModelInfo;
}

// The extra scale of a picture name: the number after its first "__" in hundredths;
// 1.0 without one.
float roleModelPictureScale(const std::string& picture);

// The drawn height or width in thousandths of a pixel: picture scale x 1000 x size x
// scale percent / 100, in single precision in that order, truncated toward zero (and
// held to the int range).
int roleModelExtent(const Config::roleModelInfo& model, bool height);
// The same by id; 0 when the record is missing.
int roleModelExtentOf(int roleModelId, bool height);

// The value of the model's first parameter with the key; 0 when the record or the key
// is missing.
int roleModelParam(int roleModelId, int key);

// Creates the unit's armature "name" under "parent" from the model's skeleton
// "char/<folder>/<armature>.xml" and its atlas; nothing when the model or the parent
// is missing.
void CreateUnit(const char* name, const char* parent, int roleModelId);
