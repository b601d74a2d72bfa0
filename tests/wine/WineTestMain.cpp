/*
 * Runs the Google Test suite while JUCE is initialised, then prints the counts once the framework
 * has shut down and returns the suite's result as the exit code.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    const auto& tests = *::testing::UnitTest::GetInstance();
    std::cout << tests.successful_test_count() << " passed, " << tests.failed_test_count() << " failed";
    if (tests.skipped_test_count() > 0)
        std::cout << ", " << tests.skipped_test_count() << " skipped";
    std::cout << std::endl;
    return result;
}
