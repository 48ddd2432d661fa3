#pragma once
// A quote snapshot of one instrument. Polymorphic, so a receiver can tell the
// full form (QuoterAllData) apart with std::dynamic_pointer_cast.
#include "wdv_host_export.h"

#include <string>

class WDV_HOST_EXPORT QuoterBase
{
public:
    virtual ~QuoterBase();

    std::string market;
    std::string code;
};
