#include "SimHost.h"

SimHost::SimHost() = default;
SimHost::~SimHost() = default;
