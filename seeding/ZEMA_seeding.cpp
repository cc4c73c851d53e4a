#include "seeding/ZEMA_seeding.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/modules.h"
#include "core/runtime/arrays.h"
#include "core/runtime/fields.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_seeding {

namespace {

constexpr int32_t N_SEED_PROJECTS = 70;
constexpr int UNIT_SEED_PROJECTID = 939;
constexpr int UNIT_SEED = 938;

// Ceiling of the ranking: a seed value above it is never best or second best.
constexpr double RANK_CEILING = 1.0e7;

// The decision points that the reports show, whatever the seed projects are.
constexpr int32_t N_REPORTED_PATHS = 70;

// The seeding data of one call; released when the call returns.
struct SEEDING_DATA {
    int32_t N_SEEDS = 0;
    rt::Array1<int32_t> SEED_PROJECTID;
    rt::Array1<int32_t> SEED_PATH;
    rt::Array2<int32_t> SEED_SOLN;  // (seed, seed project): option number minus one
    rt::Array2<double> SEED_OF;     // (seed, objective)
    rt::Array2<double> SEED_OF_NORM;
    rt::Array1<double> BEST, BEST_S, BEST_2, BEST_2S;
};

void value_line(std::string_view label, const rt::Array1<double>& values, int32_t n_obj) {
    std::string line(label);
    for (int32_t k = 1; k <= n_obj; ++k) rt::put_fixed(line, values(k), 12, 2);
    rt::console_line(line);
}

void mark_line(int32_t path, int32_t edge, int32_t objective, std::string_view ending) {
    std::string line = "seed_path(j) ";
    rt::put_int(line, path, 6);
    line += " edge ";
    rt::put_int(line, edge, 6);
    line += " objective ";
    rt::put_int(line, objective, 6);
    line += ending;
    rt::console_line(line);
}

void read_seed_files(SEEDING_DATA& sd, int32_t n_obj) {
    rt::SeqFile ids;
    rt::open_file(ids, UNIT_SEED_PROJECTID, "ZEMA_seed_projectID.csv", rt::OPEN_KIND::OPEN_OR_CREATE,
                  rt::ACCESS::READ);
    rt::ListRead rd;
    rt::read_begin(rd, ids);
    for (int32_t i = 1; i <= N_SEED_PROJECTS; ++i) rt::read_value(rd, sd.SEED_PROJECTID(i));
    rt::read_end(rd);
    rt::close_file(ids);

    // The first project line that carries the identifier is its decision point.
    const int32_t n_projects = RUDI_PORTFOLIO_PROBLEM::N_PROJECTS();
    for (int32_t i = 1; i <= N_SEED_PROJECTS; ++i) {
        for (int32_t j = 1; j <= n_projects; ++j) {
            if (RUDI_PORTFOLIO_PROBLEM::PROJECTID(j) == sd.SEED_PROJECTID(i)) {
                sd.SEED_PATH(i) = j;
                break;
            }
        }
    }

    rt::SeqFile seeds;
    rt::open_file(seeds, UNIT_SEED, "ZEMA_seed.csv", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ);
    // Every line counts as a seed, a blank one too.
    sd.N_SEEDS = 0;
    for (;;) {
        rt::read_begin(rd, seeds, true);
        rt::read_end(rd);
        if (rd.status != 0) break;
        ++sd.N_SEEDS;
    }
    rt::allocate(sd.SEED_SOLN, "SEED_SOLN", sd.N_SEEDS, N_SEED_PROJECTS);
    rt::allocate(sd.SEED_OF, "SEED_OF", sd.N_SEEDS, n_obj);
    rt::rewind_file(seeds);
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        rt::read_begin(rd, seeds);
        for (int32_t k = 1; k <= n_obj; ++k) rt::read_value(rd, sd.SEED_OF(s, k));
        for (int32_t j = 1; j <= N_SEED_PROJECTS; ++j) rt::read_value(rd, sd.SEED_SOLN(s, j));
        rt::read_end(rd);
    }
    rt::close_file(seeds);
}

// Best and second-best seed of every objective, their report and their marks.
void mark_best_seeds(SEEDING_DATA& sd, int32_t n_obj) {
    // Marks of the seed projects' options only; a seed project without a
    // decision point (SEED_PATH 0) ends the run here, before any report line.
    for (int32_t i = 1; i <= N_SEED_PROJECTS; ++i) {
        PATH_RECORD& path = ANT_GRAPH::PATH(sd.SEED_PATH(i));
        const int32_t n_edges = path.EDGE_COUNT;
        for (int32_t e = 1; e <= n_edges; ++e)
            for (int32_t k = 1; k <= n_obj; ++k) path.EDGE(e).GB(k) = 0.0;
    }

    // Seed numbers are held as reals and compared exactly; the zeroed start
    // value matches no seed, so an objective nobody qualified for gets no mark.
    for (int32_t k = 1; k <= n_obj; ++k) {
        sd.BEST(k) = RANK_CEILING;
        sd.BEST_2(k) = RANK_CEILING;
    }
    // Equality counts, so the last seed with the lowest value is best; a NaN
    // never qualifies.
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (sd.SEED_OF(s, k) <= sd.BEST(k)) {
                sd.BEST(k) = sd.SEED_OF(s, k);
                sd.BEST_S(k) = static_cast<double>(s);
            }
        }
    }
    rt::console_line("!finding best solution for both objectives");
    value_line("best(:)", sd.BEST, n_obj);
    value_line("best_s(:)", sd.BEST_S, n_obj);

    // Against the final best: a tie with the best is never second.
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (sd.SEED_OF(s, k) > sd.BEST(k) && sd.SEED_OF(s, k) <= sd.BEST_2(k)) {
                sd.BEST_2(k) = sd.SEED_OF(s, k);
                sd.BEST_2S(k) = static_cast<double>(s);
            }
        }
    }
    rt::console_line("! finding second best solution for both objectives");
    value_line("best_2(:)", sd.BEST_2, n_obj);
    value_line("best_s_2(:)", sd.BEST_2S, n_obj);
    rt::console_line(" ");

    rt::console_line("! Assessing whether selected path is in best solution ");
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (static_cast<double>(s) != sd.BEST_S(k)) continue;
            for (int32_t j = 1; j <= N_SEED_PROJECTS; ++j) {
                const int32_t e = sd.SEED_SOLN(s, j) + 1;
                const int32_t d = sd.SEED_PATH(j);
                ANT_GRAPH::PATH(d).EDGE(e).GB(k) = 1.0;
                mark_line(d, e, k, " %gb(k)=1");
            }
        }
    }

    // After every best mark is set, so that an option both seeds chose gets 3;
    // a seed project named twice sees the mark its first entry left.
    rt::console_line(" ");
    rt::console_line("! Assessing whether selected path is in second best solution ");
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (static_cast<double>(s) != sd.BEST_2S(k)) continue;
            for (int32_t j = 1; j <= N_SEED_PROJECTS; ++j) {
                const int32_t e = sd.SEED_SOLN(s, j) + 1;
                const int32_t d = sd.SEED_PATH(j);
                double& gb = ANT_GRAPH::PATH(d).EDGE(e).GB(k);
                if (gb == 1.0) {
                    gb = 3.0;
                    mark_line(d, e, k, " %gb(k)=3");
                } else {
                    gb = 2.0;
                    mark_line(d, e, k, " %gb(k)=2");
                }
            }
        }
    }
}

void deposit_marks(const SEEDING_DATA& sd, int32_t n_obj) {
    const double rate = PARA::DECAY_RATE;
    const double best_amount = static_cast<double>(PARA::DEPOSIT_BEST) * rate;
    const double second_amount = rate * static_cast<double>(PARA::DEPOSIT_SECOND);
    // The two weights are summed without int32 overflow before the widening.
    const double both_amount =
        rate * static_cast<double>(int64_t{PARA::DEPOSIT_SECOND} + int64_t{PARA::DEPOSIT_BEST});
    // A decision point named n times in the seed projects is raised n times.
    for (int32_t i = 1; i <= N_SEED_PROJECTS; ++i) {
        PATH_RECORD& path = ANT_GRAPH::PATH(sd.SEED_PATH(i));
        const int32_t n_edges = path.EDGE_COUNT;
        for (int32_t e = 1; e <= n_edges; ++e) {
            EDGE_RECORD& edge = path.EDGE(e);
            for (int32_t k = 1; k <= n_obj; ++k) {
                const double gb = edge.GB(k);
                if (gb == 1.0)
                    edge.TAU(k) += best_amount;
                else if (gb == 2.0)
                    edge.TAU(k) += second_amount;
                else if (gb == 3.0)
                    edge.TAU(k) += both_amount;
            }
        }
    }
}

void option_values_line(std::string_view label, const EDGE_RECORD& edge, bool pheromone, int32_t n_obj) {
    std::string line(label);
    for (int32_t k = 1; k <= n_obj; ++k) rt::put_fixed(line, pheromone ? edge.TAU(k) : edge.GB(k), 10, 2);
    rt::console_line(line);
}

// Marks and pheromone of decision points 1 to 70; the seed projects' points
// carry the marker line. With fewer than 70 decision points the run ends at
// the first missing one.
void seeded_option_report(const SEEDING_DATA& sd, std::string_view marker, int32_t n_obj) {
    for (int32_t n = 1; n <= N_REPORTED_PATHS; ++n) {
        std::string banner = "!!!!!!!!!! PATH";
        rt::put_int(banner, n, 3);
        banner += "!!!!!!!!!!!!!!!!";
        rt::console_line(banner);
        bool seeded = false;
        for (int32_t i = 1; i <= N_SEED_PROJECTS && !seeded; ++i) seeded = sd.SEED_PATH(i) == n;
        if (seeded) rt::console_line(marker);
        const PATH_RECORD& path = ANT_GRAPH::PATH(n);
        option_values_line("path(i)%edge(1)%gb(:)", path.EDGE(1), false, n_obj);
        option_values_line("path(i)%edge(2)%gb(:)", path.EDGE(2), false, n_obj);
        option_values_line("path(i)%edge(1)%tau(:)", path.EDGE(1), true, n_obj);
        option_values_line("path(i)%edge(2)%tau(:)", path.EDGE(2), true, n_obj);
    }
}

// Scales every seed's objective values to [0,1] over all seeds; a single seed,
// or seeds that agree in an objective, give 0/0, a NaN, without a message.
void normalise_seeds(SEEDING_DATA& sd, int32_t n_obj) {
    rt::allocate(sd.SEED_OF_NORM, "SEED_OF_NORM", sd.N_SEEDS, n_obj);
    // The range of an objective is the same for every seed: one pass each.
    // The first seed wins a tie, so a range end of 0.0 or -0.0 keeps the sign
    // of the first seed that has it.
    rt::Array1<double> LO, HI;
    rt::allocate(LO, "LO", n_obj);
    rt::allocate(HI, "HI", n_obj);
    for (int32_t k = 1; k <= n_obj; ++k) {
        double lo = INFINITY, hi = -INFINITY;
        for (int32_t t = 1; t <= sd.N_SEEDS; ++t) {
            const double v = sd.SEED_OF(t, k);
            if (std::isnan(v)) continue;
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        LO(k) = lo;
        HI(k) = hi;
    }
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            sd.SEED_OF_NORM(s, k) = (sd.SEED_OF(s, k) - LO(k)) / (HI(k) - LO(k));
            CHECK_NORMALISED(sd.SEED_OF_NORM(s, k));
        }
    }
}

// Each seed's lowest scaled objective (or objectives) earns the bonus on the
// options the seed chose; a NaN never equals the minimum.
void seed_bonus(const SEEDING_DATA& sd, int32_t n_obj) {
    const double bonus =
        ((PARA::DECAY_RATE * static_cast<double>(PARA::DEPOSIT_BEST)) * 4.0) / static_cast<double>(sd.N_SEEDS);
    for (int32_t s = 1; s <= sd.N_SEEDS; ++s) {
        for (int32_t k = 1; k <= n_obj; ++k) {
            double m = INFINITY;
            for (int32_t q = 1; q <= n_obj; ++q) {
                const double v = sd.SEED_OF_NORM(s, q);
                if (!std::isnan(v) && v < m) m = v;
            }
            if (sd.SEED_OF_NORM(s, k) != m) continue;
            for (int32_t j = 1; j <= N_SEED_PROJECTS; ++j)
                ANT_GRAPH::PATH(sd.SEED_PATH(j)).EDGE(sd.SEED_SOLN(s, j) + 1).TAU(k) += bonus;
        }
    }
}

}  // namespace

void CHECK_NORMALISED(double value) {
    if (value > 1.0 || value < 0.0) {
        rt::free_form_line(rt::CONSOLE, "ERROR: Normalised objective value outside [0,1]; subroutine ZEMA_seeding");
        rt::pause();
    }
}

void ZEMA_SEEDING() {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    SEEDING_DATA sd;
    rt::allocate(sd.BEST, "BEST", n_obj);
    rt::allocate(sd.BEST_S, "BEST_S", n_obj);
    rt::allocate(sd.BEST_2, "BEST_2", n_obj);
    rt::allocate(sd.BEST_2S, "BEST_2S", n_obj);
    rt::allocate(sd.SEED_PROJECTID, "SEED_PROJECTID", N_SEED_PROJECTS);
    rt::allocate(sd.SEED_PATH, "SEED_PATH", N_SEED_PROJECTS);

    read_seed_files(sd, n_obj);
    mark_best_seeds(sd, n_obj);
    deposit_marks(sd, n_obj);
    seeded_option_report(sd, "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", n_obj);
    normalise_seeds(sd, n_obj);
    seed_bonus(sd, n_obj);
    seeded_option_report(sd, "%%%%%%%%%%%%%%%%%%%%%%%  SEED PROJECT  %%%%%%%%%%%%%%%%%%%%%%%%%%%%", n_obj);
}

}  // namespace ZEMA_seeding
