#pragma once

// A Boolean the caller keeps between runs, such as an environment option that says whether a
// message box is shown again. The property layer's values implement it; the kit only reads
// and writes the flag and never owns the object.
class RememberedValue
{
public:
    virtual ~RememberedValue() = default;

    virtual bool toBool() const = 0;
    // Stores the flag; a value of another type is still written (its owner may warn).
    virtual void setBool(bool value) = 0;
};
