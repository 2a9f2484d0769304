#pragma once
// Finding the shown UI object a script names:
//   NAME              the object of that name
//   A/B/NAME          the same, below an object named B below one named A (not
//                     necessarily their direct children): for names that repeat
//   @Class.Operation  the button whose click calls that operation of that class
//   @Class.Operation(ARG)   ... with that argument (JSON; a bare word is a string)
// Only objects under a canvas count. Hidden ones are passed over; the query fails when
// nothing fits, when only hidden objects fit, or when more than one shown object does.
#include <string>

namespace sf {

class Object;
class Button;

namespace UiFind {

struct Found {
    Object* object = nullptr;
    Button* button = nullptr;  // for @Class.Operation, and for an object that is a button
    std::string error;         // set when nothing was found
};

Found Shown(const std::string& query);
// The names from the scene root down to the object, joined by '/'.
std::string PathOf(const Object& object);

}  // namespace UiFind
}  // namespace sf
