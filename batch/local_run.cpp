/*
 * Picks the tasks of a run and works through them on several threads, which pull positions from
 * one atomic counter while the calling thread redraws the progress line. Each result lands in its
 * own slot, so the summary lists tasks in plan order however they finish.
 */
#include "batch/local_run.h"

#include "batch/batch_progress.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

std::vector<int> tasksToRun(const BatchPlan& plan, bool retryFailed) {
    std::vector<int> indexes;
    for (int i = 0; i < int(plan.tasks.size()); ++i) {
        TaskResult last;
        // With retryFailed, a task is kept only when its saved result reads and says Failed. A
        // task with no readable result is passed over.
        if (retryFailed &&
            !(readTaskResult(taskResultPath(plan, plan.tasks[std::size_t(i)]), &last) &&
              last.status == TaskResult::Status::Failed))
            continue;
        indexes.push_back(i);
    }
    return indexes;
}

BatchSummary runLocally(const BatchPlan& plan, const LocalRunOptions& options,
                        QTextStream& progressStream, bool terminal) {
    const std::vector<int> indexes = tasksToRun(plan, options.retryFailed);
    QElapsedTimer clock;
    clock.start();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TaskResult> results(indexes.size());
    std::atomic<std::size_t> next{0};
    int finished = 0;
    qint64 bytes = 0;

    auto worker = [&] {
        // next++ hands each position to exactly one worker, and a worker stops once the counter
        // passes the end.
        for (std::size_t k = next++; k < indexes.size(); k = next++) {
            TaskResult result = runTask(plan, indexes[k], options.environment);
            std::lock_guard lock(mutex);
            results[k] = result;
            ++finished;
            bytes += result.inputBytes;
            changed.notify_one();
        }
    };
    // At least one thread and at most one per task. With no tasks, one worker starts and ends at
    // once.
    const int jobs = std::clamp(options.jobs, 1, std::max(1, int(indexes.size())));
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back(worker);

    {
        // The scope ends before the joins, so the progress line is cleared as soon as all tasks
        // are counted.
        BatchProgress progress(progressStream, terminal, int(indexes.size()));
        std::unique_lock lock(mutex);
        while (finished < int(indexes.size())) {
            progress.show(finished, bytes, double(clock.elapsed()) / 1000.0);
            // The half-second timeout keeps the elapsed time and rate moving when no task
            // finishes, and notify_one wakes the wait early on each finish.
            changed.wait_for(lock, std::chrono::milliseconds(500));
        }
    }
    for (std::thread& t : workers)
        t.join();

    BatchSummary summary;
    summary.tasks = int(indexes.size());
    for (std::size_t k = 0; k < indexes.size(); ++k)
        summary.add(plan.tasks[std::size_t(indexes[k])].name, results[k]);
    summary.wallSeconds = double(clock.elapsed()) / 1000.0;
    return summary;
}
