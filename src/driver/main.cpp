#include "driver/ConversionRun.h"
#include "driver/HeapTuning.h"

int main(int argc, char** argv)
{
    preferHugePagesForHeap(argc, argv);
    return runConversion(argc, argv);
}
