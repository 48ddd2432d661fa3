#pragma once
// The simulated host: installs its services for its lifetime.
class SimHost
{
public:
    SimHost();
    ~SimHost();
};
