// The shop's texts: a key of the string table, or a text as it stands (prices, amounts), on an object's
// label. Kept apart so that the shop's product records and the drawing's sprite names never meet.
#pragma once

#include <string>

namespace ambrel {

class Object;

void SetLabelKey(Object* object, const std::string& key);
void SetLabelText(Object* object, const std::string& text);

}  // namespace ambrel
