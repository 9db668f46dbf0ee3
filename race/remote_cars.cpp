// Until the following of received frames arrives, a remote car only knows who drives it.
#include "race/remote_cars.h"

#include "race/sample_car.h"

void CSampleCar::FollowNetworkState()
{
    DrivenByNetwork = 1;
}
