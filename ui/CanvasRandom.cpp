/*
 * Builds the shared generator on the first call, whatever the initialisation order.
 */
#include "CanvasRandom.h"

namespace orvane
{
CanvasRandom& processCanvasRandom()
{
    static CanvasRandom generator;
    return generator;
}
} // namespace orvane
