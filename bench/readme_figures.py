#!/usr/bin/env python3
"""Turns the JSON of bench/run_passes.sh into the rows of the figures table of bench/README.md.

usage: bench/readme_figures.py PASSES_DIR [--check]

PASSES_DIR holds pass1/, pass2/, ... each with one <program>.json per program. Every row names
its figures and references by benchmark name; a figure's time is read from one side of a run
(processor time, wall time or a counter). Printed per row: the medians of the last pass
(figure / reference), the ratio of the medians once per pass in pass order, and the spread: the
range over all passes of the n-th repetition of the figure over the n-th of its reference.
--check only reports the benchmark names the rows ask for that no pass holds.
"""

import json
import pathlib
import statistics
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
UNIT_SHOWN = {"ns": "ns", "us": "µs", "ms": "ms", "s": "s"}


class Side:
    """One value of one benchmark: its processor time, wall time or a counter."""

    def __init__(self, bench, source="cpu", per=1.0):
        self.bench = bench
        self.source = source
        self.per = per

    def values(self, run):
        reps = run.get(self.bench)
        if reps is None:
            raise KeyError(self.bench)
        return [self.read(r) for r in reps]

    def read(self, entry):
        if self.source in ("cpu", "real"):
            value = entry[self.source + "_time"] * UNIT_NS[entry["time_unit"]]
        else:
            value = entry[self.source]
        return value / self.per

    def unit(self, run):
        if self.source not in ("cpu", "real"):
            return None
        return run[self.bench][0]["time_unit"]


def cpu(bench, per=1.0):
    return Side(bench, "cpu", per)


def real(bench, per=1.0):
    return Side(bench, "real", per)


def counter(bench, name):
    return Side(bench, name)


class Ratio:
    """A figure over its reference."""

    def __init__(self, figure, reference, unit=None):
        self.figure = figure
        self.reference = reference
        self.unit = unit

    def pairs(self, run):
        f = self.figure.values(run)
        r = self.reference.values(run)
        return list(zip(f, r))

    def medians(self, run):
        return statistics.median(self.figure.values(run)), statistics.median(self.reference.values(run))

    def shown(self, last):
        f, r = self.medians(last)
        unit = self.unit or self.figure.unit(last)
        if unit is None:
            return f"{number(f)} / {number(r)}"
        scale = UNIT_NS[unit]
        return f"{number(f / scale)} / {number(r / scale)} {UNIT_SHOWN[unit]}"

    def per_pass(self, run):
        f, r = self.medians(run)
        return f / r if r else float("nan")

    def per_repetition(self, run):
        return [f / r for f, r in self.pairs(run) if r]


class Difference(Ratio):
    """A figure less a part of it measured apart (the n-th repetition less the n-th), over a
    reference."""

    def __init__(self, figure, part, reference, unit=None):
        super().__init__(figure, reference, unit)
        self.part = part

    def own(self, run):
        return [f - p for f, p in zip(self.figure.values(run), self.part.values(run))]

    def pairs(self, run):
        return list(zip(self.own(run), self.reference.values(run)))

    def medians(self, run):
        return statistics.median(self.own(run)), statistics.median(self.reference.values(run))


class Growth(Ratio):
    """How much more a figure costs at a larger size than at a smaller one, over the same growth
    of its reference."""

    def __init__(self, large, small, reference_large, reference_small):
        super().__init__(large, small)
        self.reference_growth = Ratio(reference_large, reference_small)

    def medians(self, run):
        large, small = Ratio.medians(self, run)
        return large / small, self.reference_growth.per_pass(run)

    def shown(self, last):
        f, r = self.medians(last)
        return f"{number(f)}x / {number(r)}x"

    def per_repetition(self, run):
        return [a / b for a, b in zip(Ratio.per_repetition(self, run), self.reference_growth.per_repetition(run)) if b]


class Row:
    def __init__(self, program, figure, reference, items):
        self.program = program
        self.figure = figure
        self.reference = reference
        self.items = items


def number(v):
    if v != v:
        return "nan"
    if v == 0:
        return "0"
    if abs(v) >= 100:
        return f"{round(v):,}"
    return f"{v:#.3g}"


def ratio_text(v):
    return number(v) + "x"


ROWS = [
    Row("wire_bench",
        "a K-line table reply (100,000 bars); a quote reply (5,000 rows), parsed and converted",
        "the bare protobuf parse of the same bytes",
        [Ratio(cpu("BM_KlineTable_ParseAndConvert"), cpu("BM_KlineTable_BareParse")),
         Ratio(cpu("BM_QuoteRows_ParseAndConvert"), cpu("BM_QuoteRows_BareParse"))]),
    Row("wire_bench",
        "the same replies read as the response worker reads a frame: what it would make counted on "
        "the wire first, then read in 64 KB pieces, its payload where it lies in the frame",
        "the bare protobuf parse of the same bytes",
        [Ratio(cpu("BM_KlineTable_ReadBounded"), cpu("BM_KlineTable_BareParse")),
         Ratio(cpu("BM_QuoteRows_ReadBounded"), cpu("BM_QuoteRows_BareParse"))]),
    Row("qvdata_bench",
        "a keystroke's search over 20,000 securities: \"600\" (codes); \"zgyh\" (initials)",
        "a tight scan of the same rows in plain arrays",
        [Ratio(cpu("BM_Search_Cache/code0_initials1:0"), cpu("BM_Search_TightScan/code0_initials1:0")),
         Ratio(cpu("BM_Search_Cache/code0_initials1:1"), cpu("BM_Search_TightScan/code0_initials1:1"))]),
    Row("qvdata_bench",
        "bare SQLite's LIKE search of \"600\" (what the search replaced)",
        "the same scan",
        [Ratio(cpu("BM_Search_BareSqlite/code0_initials1:0"), cpu("BM_Search_TightScan/code0_initials1:0"))]),
    Row("qvdata_bench",
        "the 20,000-row code table stored",
        "bare SQLite storing the same rows and search rows",
        [Ratio(cpu("BM_StoreCodeTable_Cache"), cpu("BM_StoreCodeTable_BareSqlite"))]),
    Row("qvdata_bench",
        "a security looked up by code",
        "the same select in bare SQLite",
        [Ratio(cpu("BM_Lookup_Cache"), cpu("BM_Lookup_BareSqlite"))]),
    Row("delivery_bench",
        "a quote's round trip on an open connection, less the request layer's 60 ms window "
        "(`quote_less_window_us`); the module's own share (`module_us`)",
        "a bare websocketpp echo of the same frame through the stand-in's transport (`echo_us`)",
        [Ratio(counter("BM_QuoteRoundTrip/iterations:40/manual_time", "quote_less_window_us"),
               counter("BM_QuoteRoundTrip/iterations:40/manual_time", "echo_us")),
         Ratio(counter("BM_QuoteRoundTrip/iterations:40/manual_time", "module_us"),
               counter("BM_QuoteRoundTrip/iterations:40/manual_time", "echo_us"))]),
    Row("delivery_bench",
        "idle wake-ups of the module's threads a second, with no subscription; with one live subscription",
        "none",
        [counter("BM_IdleWakeups/live_subscriptions:0/iterations:2/manual_time", "wakeups_per_s"),
         counter("BM_IdleWakeups/live_subscriptions:1/iterations:2/manual_time", "wakeups_per_s")]),
    Row("delivery_bench",
        "5,000 securities' ready-made quote frames pushed as fast as the socket takes them: quotes reaching "
        "the receivers a second; the module's share of the core; its processor time a quote (ns)",
        "the pusher's own send rate",
        [Ratio(counter("BM_SustainedDelivery/iterations:3/manual_time", "quotes_per_s"),
               counter("BM_SustainedDelivery/iterations:3/manual_time", "pusher_quotes_per_s")),
         counter("BM_SustainedDelivery/iterations:3/manual_time", "module_cores"),
         counter("BM_SustainedDelivery/iterations:3/manual_time", "module_ns_per_quote")]),
    Row("delivery_bench",
        "the gateway stand-in's securities on a fast replayed session: quotes reaching the receivers a "
        "second; the module's share of the core; quotes left behind",
        "the rows the gateway sent in the same time",
        [Ratio(counter("BM_SustainedDelivery_Gateway/iterations:2/manual_time", "quotes_per_s"),
               counter("BM_SustainedDelivery_Gateway/iterations:2/manual_time", "gateway_quotes_per_s")),
         counter("BM_SustainedDelivery_Gateway/iterations:2/manual_time", "module_cores"),
         counter("BM_SustainedDelivery_Gateway/iterations:2/manual_time", "lag_quotes")]),
    Row("formula_bench",
        "the formula store (2,000 formulas) saved; loaded: processor time",
        "bare system calls moving the same bytes (written in place: open, write, fsync, rename; read whole "
        "with one read), a floor without the parsing, ciphers and packing the store does",
        [Ratio(cpu("BM_SaveStore"), cpu("BM_SaveRawBytes")), Ratio(cpu("BM_LoadStore"), cpu("BM_LoadRawBytes"))]),
    Row("formula_bench", "the same, wall time", "the same",
        [Ratio(real("BM_SaveStore"), real("BM_SaveRawBytes")), Ratio(real("BM_LoadStore"), real("BM_LoadRawBytes"))]),
    Row("formula_engine_bench",
        "MA, EMA, MACD, RSI, KDJ, BOLL, HHV formulas over 1,000,000 bars, run whole",
        "tight loops over the bar set's columns, averages as a·x + b·y",
        [Ratio(cpu(f"runFormula/{n}"), cpu(f"runPlain/{n}"))
         for n in ("MA_C_20", "EMA_C_12", "MACD_12_26_9", "RSI_14", "KDJ_9_3_3", "BOLL_20_2", "HHV_H_20")]),
    Row("formula_engine_bench",
        "MA, EMA, BOLL formulas over 1,000,000 bars run cold, each after the other six formulas of the row "
        "above, as a chart runs its indicators one after the other (`coldFormula`)",
        "the same tight loops run the same way, each after the other six loops (`coldPlain`)",
        [Ratio(cpu(f"coldFormula/{n}/iterations:40"), cpu(f"coldPlain/{n}/iterations:40"))
         for n in ("MA_C_20", "EMA_C_12", "BOLL_20_2")]),
    Row("formula_engine_bench",
        "EMA and MACD formulas over 1,000,000 bars",
        "the same loops with the averages in the engine's own form as one chain each, checked to give its bits "
        "(`runFloor`)",
        [Ratio(cpu("runFormula/EMA_C_12"), cpu("runFloor/EMA_C_12_division_floor")),
         Ratio(cpu("runFormula/MACD_12_26_9"), cpu("runFloor/MACD_12_26_9_division_floor"))]),
    Row("formula_engine_bench",
        "a new price for the newest of 1,000,000 bars, the set's push and the run brought up to date: "
        "RSI(14), KDJ(9,3,3), BOLL(20,2)",
        "tight loops updating the newest bar alone from the values at the bar before, in plain arrays",
        [Ratio(cpu(f"pushFormula/{n}_newest_bar/iterations:10000"), cpu(f"pushPlain/{n}_newest_bar"), unit="us")
         for n in ("RSI_14", "KDJ_9_3_3", "BOLL_20_2")]),
    Row("formula_engine_bench",
        "the bar set from 1,000,000 records",
        "one pass gathering the same columns into fresh arrays with the same room for pushes written; the "
        "same pass into arrays allocated once (no allocation, no room)",
        [Ratio(cpu("barSetFromRecords"), cpu("plainColumnsFromRecords")),
         Ratio(cpu("barSetFromRecords"), cpu("plainColumnsFromRecordsIntoKeptArrays"))]),
    Row("formula_engine_bench",
        "one appended bar (1,000,000 bars)",
        "push_back onto the same plain columns, their room written when reserved",
        [Ratio(cpu("barSetAppend/iterations:100000"), cpu("plainAppend/iterations:100000"))]),
    Row("formula_engine_bench",
        "a new price for the newest of 10,000 bars while a reader holds the set of the push before",
        "the newest bar of the plain columns replaced",
        [Ratio(cpu("barSetReplaceBehindAReader/iterations:1000"), cpu("plainReplace/iterations:1000"))]),
    Row("formula_engine_bench",
        "the first run of a formula summing the close 100,000 times (`S:C+C+...+C`) over 250 bars",
        "a tight loop adding the same column 100,000 times",
        [Ratio(cpu("firstRunOfALongSum"), cpu("plainLongSum"))]),
    Row("chart_indicators_bench",
        "a chart's six system indicators (19 lines) over 10,000 bars, run whole",
        "tight loops over the columns, one pass per indicator",
        [Ratio(cpu("ChartFormulas"), cpu("ChartLoops"))]),
    Row("cost_bench",
        "COST(50) over 10,000; 100,000 bars",
        "the fastest exact algorithm for these data in one plain loop: the grid and the turnovers from the "
        "columns in one pass, the decay kept as one factor, the sums from the lowest bucket read at a cursor "
        "that walks from one bar's reading to the next, the chips' state in locals",
        [Ratio(cpu(f"product/COST_50/{n}"), cpu(f"walkingInLocals/Reference_COST_50/{n}")) for n in (10000, 100000)]),
    Row("cost_bench",
        "WINNER(CLOSE) over 10,000; 100,000 bars",
        "the same",
        [Ratio(cpu(f"product/WINNER_CLOSE/{n}"), cpu(f"walkingInLocals/Reference_WINNER_CLOSE/{n}"))
         for n in (10000, 100000)]),
    Row("cost_bench",
        "the reference as it was, the same algorithm with the chips' state in a struct's members written "
        "through references in the loop (`Reference_as_it_was_...`): COST(50) over 10,000; 100,000 bars; "
        "WINNER(CLOSE) the same",
        "the same reference",
        [Ratio(cpu(f"walkingInMembers/Reference_as_it_was_{r}/{n}"), cpu(f"walkingInLocals/Reference_{r}/{n}"))
         for r in ("COST_50", "WINNER_CLOSE") for n in (10000, 100000)]),
    Row("cost_bench",
        "the buckets' sums by a Fenwick tree (`Fenwick_...`): COST(50) over 10,000; 100,000 bars; "
        "WINNER(CLOSE) the same",
        "the same reference",
        [Ratio(cpu(f"fenwick/Fenwick_{r}/{n}"), cpu(f"walkingInLocals/Reference_{r}/{n}"))
         for r in ("COST_50", "WINNER_CLOSE") for n in (10000, 100000)]),
    Row("cost_bench",
        "the bucket-by-bucket loops (every bucket decayed by every bar, the readings summed bucket by "
        "bucket): COST(50) over 10,000; 100,000 bars; WINNER(CLOSE) the same",
        "the same",
        [Ratio(cpu(f"bucketByBucket/Bucket_by_bucket_{r}/{n}"), cpu(f"walkingInLocals/Reference_{r}/{n}"))
         for r in ("COST_50", "WINNER_CLOSE") for n in (10000, 100000)]),
]

CHAIN_SIZES = (20000, 40000, 80000, 128000)
COMPILE_REFERENCE = ("a tight loop reading the same text byte by byte into the same postfix code in a plain array: "
                     "a floor, not the same job")
RUN_REFERENCES = {
    "flat_sum": "a tight loop adding one plain column per term into the bars' values through pointers marked as "
                "not aliasing, in SIMD lanes",
    "AND_chain": "a tight loop joining one plain column per term into the bars' values",
}


def per_term_row(chain, what, reference_text, figure, reference):
    """A chain's figure per term at every size, beside its reference's."""
    return Row("formula_compile_bench",
               f"{chain} {what}, per term: " + "; ".join(f"{n:,}" for n in CHAIN_SIZES) + " terms",
               reference_text,
               [Ratio(cpu(f"{figure}/{n}", per=n), cpu(f"{reference}/{n}", per=n), unit="ns") for n in CHAIN_SIZES])


def growth_row(chain, what, figure, reference):
    """How a chain's figure grows from the shortest chain to the longest, beside its reference's growth."""
    large, small = CHAIN_SIZES[-1], CHAIN_SIZES[0]
    return Row("formula_compile_bench", f"{chain} {what}: {large:,} terms over {small:,}", "the loop's own growth",
               [Growth(cpu(f"{figure}/{large}"), cpu(f"{figure}/{small}"), cpu(f"{reference}/{large}"),
                       cpu(f"{reference}/{small}"))])


for chain, name in (("S:C+C+...+C;", "flat_sum"), ("S:C AND C AND ... AND C;", "AND_chain")):
    ROWS += [per_term_row(chain, "compiled (the compiler alone)", COMPILE_REFERENCE, f"compile/Compile_{name}",
                          f"reference/Reference_{name}"),
             growth_row(chain, "compiled", f"compile/Compile_{name}", f"reference/Reference_{name}")]
    for run, what in (("Run", "run over 250 bars by a runner just made for it (its run alone timed), as the "
                              "command-line tool and a chart's first run do"),
                      ("Rerun", "run again over the same bars by the runner that ran it last, which keeps the code "
                                "it attached for an unchanged formula (`Rerun_...`)")):
        ROWS += [per_term_row(chain, what, RUN_REFERENCES[name], f"run/{run}_{name}",
                              f"referenceRun/Reference_run_{name}"),
                 growth_row(chain, run.lower(), f"run/{run}_{name}", f"referenceRun/Reference_run_{name}")]
ROWS += [
    Row("formula_compile_bench",
        "S:C+C+...+C; its code packed for the store, as a compile for the store does after the compiler: "
        "20,000 terms (the store takes code up to 64,000 instructions)",
        "the compiler alone over the same chain",
        [Ratio(cpu("pack/Pack_flat_sum/20000"), cpu("compile/Compile_flat_sum/20000"))]),
    Row("minute_push_bench",
        "one pushed minute on a five-day intraday chart (merge, days, axis, scales, price line, MACD and AVERAGE again)",
        "plain loops over the same records doing the same arithmetic",
        [Ratio(cpu("PushOnChart"), cpu("PushReferenceLoops"))]),
    Row("minute_paint_bench",
        "a five-day intraday chart repainted at 1600 x 900",
        "bare JUCE drawing the same paths, sticks, dashed grid and texts from prepared point arrays",
        [Ratio(cpu("RepaintChart"), cpu("RepaintReferenceJuce"))]),
    Row("kline_bench",
        "one pushed bar of a 10,000-bar series merged and handed over, each under the store's lock",
        "the newest bar of a plain array replaced and copied under a mutex",
        [Ratio(cpu("BM_HandOverOnePushedBar"), cpu("BM_BareHandOverOfOneBar"))]),
    Row("kline_bench",
        "300 candles with the price and time axes painted",
        "bare JUCE drawing the same rectangles, lines and texts from plain arrays",
        [Ratio(cpu("BM_PaintChart"), cpu("BM_PaintSamePrimitivesWithBareJuce"))]),
    Row("kline_news_bench",
        "1,000 news markers placed over 300 bars after a scroll",
        "bare components placed by a sorted-day lookup",
        [Ratio(cpu("BM_PlaceNewsMarkersAfterAScroll"), cpu("BM_PlaceBareComponentsBySortedDay"))]),
    Row("kline_indicator_bench",
        "three panes painted; the newest column repainted",
        "bare JUCE drawing the same paths; bare JUCE drawing, clipped to the column, what of the panes reaches into it",
        [Ratio(cpu("BM_PaintThreePanes"), cpu("BM_BareJuceDrawingTheSamePaths")),
         Ratio(cpu("BM_RepaintTheNewestColumn"), cpu("BM_BareJuceDrawingOfTheColumn"))]),
    Row("kline_indicator_bench",
        "an appended bar; a new price for the newest bar, to ready to repaint (10,000 bars, MA, VOL and MACD, "
        "the painters brought up to date)",
        "plain MA, VOL and MACD of the newest bar, room for pushes written",
        [Ratio(cpu("BM_DataChangeAppendedBar/iterations:300"), cpu("BM_BareNewestBarAppended/iterations:300")),
         Ratio(cpu("BM_DataChangeReplacedNewestBar/iterations:300"), cpu("BM_BareNewestBarReplaced/iterations:300"))]),
]
for bars in (1000, 100000):
    ROWS.append(Row(
        "kline_indicator_bench",
        f"the same over {bars:,} bars (`...Over/bars:{bars}`)",
        "the same",
        [Ratio(cpu(f"BM_DataChangeAppendedBarOver/bars:{bars}/iterations:300"),
               cpu(f"BM_BareNewestBarAppendedOver/bars:{bars}/iterations:300")),
         Ratio(cpu(f"BM_DataChangeReplacedNewestBarOver/bars:{bars}/iterations:300"),
               cpu(f"BM_BareNewestBarReplacedOver/bars:{bars}/iterations:300"))]))
PUSH = "BM_PushedBarToReadyToRepaint/iterations:300"
PRICE = "BM_PushedNewestBarToReadyToRepaint/iterations:300"
POSTED = "BM_BarePostedNewestBarOfMaVolMacd/iterations:300"
POSTED_PRICE = "BM_BarePostedReplacedNewestBarOfMaVolMacd/iterations:300"
POST = "BM_BarePostAlone/iterations:300"
ARITHMETIC = "BM_BareNewestBarOfMaVolMacdArithmeticOnly/iterations:300"
ARITHMETIC_PRICE = "BM_BareReplacedNewestBarOfMaVolMacdArithmeticOnly/iterations:300"
ROWS += [
    Row("kchart_bench", "the whole K-line chart painted", "bare JUCE drawing the same picture",
        [Ratio(cpu("BM_PaintWholeChart"), cpu("BM_BareJuceDrawingTheSameChart"))]),
    Row("kchart_bench",
        "one pushed new bar to ready to repaint (2,000 bars, MA, VOL, MACD; each run on a chart just made); "
        "one pushed new price for the newest bar",
        "MA, VOL and MACD of the newest bar (of the replaced bar) over plain columns of the same 2,000 bars, "
        "handed to the message thread by the same post through JUCE's message queue",
        [Ratio(cpu(PUSH), cpu(POSTED)), Ratio(cpu(PRICE), cpu(POSTED_PRICE))]),
    Row("kchart_bench",
        "the post alone (`BarePostAlone`: an empty message posted, the loop run until it was handled): the machine's part",
        "the posted reference of the new bar",
        [Ratio(cpu(POST), cpu(POSTED))]),
    Row("kchart_bench", "the posted reference of the new bar", "its arithmetic only (`...ArithmeticOnly`)",
        [Ratio(cpu(POSTED), cpu(ARITHMETIC))]),
    Row("kchart_bench",
        "the pushed new bar's own work: the push less the post alone, per repetition",
        "the reference's own work: its arithmetic only; the post alone",
        [Difference(cpu(PUSH), cpu(POST), cpu(ARITHMETIC)), Difference(cpu(PUSH), cpu(POST), cpu(POST))]),
    Row("kchart_bench",
        "the pushed new price's own work, the same way",
        "the same for the replaced bar; the post alone",
        [Difference(cpu(PRICE), cpu(POST), cpu(ARITHMETIC_PRICE)), Difference(cpu(PRICE), cpu(POST), cpu(POST))]),
    Row("kchart_bench",
        "the first 300 new bars pushed onto a chart just made (`FirstPushedBarsOnChartJustMade`): 1,000; 10,000; "
        "100,000 bars",
        "the 300 pushed after them on the same chart (`PushedBarsAfterTheFirst300`)",
        [Ratio(cpu(f"BM_FirstPushedBarsOnChartJustMade/bars:{n}/iterations:300"),
               cpu(f"BM_PushedBarsAfterTheFirst300/bars:{n}/iterations:300")) for n in (1000, 10000, 100000)]),
    Row("kchart_bench",
        "the first touch of a fresh page (`FirstTouchOfAFreshPage`, per page): the machine's part",
        "the post alone",
        [Ratio(cpu("BM_FirstTouchOfAFreshPage"), cpu(POST))]),
    Row("quotes_bench",
        "a second of market on a 5,000-row quote list (1,000 quote changes, 25 repaints of the 40 visible rows): "
        "wall; processor",
        "bare JUCE painting of the same cells 25 times",
        [Ratio(real("BM_OneSecondOfMarket/real_time"), real("BM_ReferenceBareCellPainting/real_time")),
         Ratio(cpu("BM_OneSecondOfMarket/real_time"), cpu("BM_ReferenceBareCellPainting/real_time"))]),
    Row("quotes_list_bench",
        "every A share (3,717) sorted by 涨幅% shown on the stock list page: processor; wall",
        "bare copying of the records, the visible rows' texts and painting",
        [Ratio(cpu("BM_ShowAllASharesSortedByRise/real_time"), cpu("BM_ReferenceBareCopyTextsAndPaint/real_time")),
         Ratio(real("BM_ShowAllASharesSortedByRise/real_time"), cpu("BM_ReferenceBareCopyTextsAndPaint/real_time"))]),
    Row("detail_bench",
        "a day's 20,000 trades into volume-by-price levels; one pushed quote on the detail panels, painted",
        "a plain array by price tick; bare JUCE drawing of the same texts and frames",
        [Ratio(cpu("PriceLevelsOfTheModel"), cpu("PriceLevelsDenseArray")),
         Ratio(cpu("PushedQuoteOnThePanels"), cpu("PushedQuoteBareDrawing"))]),
    Row("formula_editor_bench",
        "a keystroke; a keystroke painted; the check of a 2,000-line formula",
        "the bare tokeniser over the lines on screen; their plain text drawn in one colour; the bare compile",
        [Ratio(cpu("BM_EditorKeystroke"), cpu("BM_TokeniserOverLinesOnScreen")),
         Ratio(cpu("BM_EditorKeystrokeAndPaint"), cpu("BM_PlainTextOfLinesOnScreen")),
         Ratio(cpu("BM_EditorCheck"), cpu("BM_CompileOfTheSameText"))]),
    Row("web_quote_feed_bench",
        "the whole market's quotes through the web quote feed to four hosts: processor; wall",
        "the bare push texts built by a plain loop; the same kept in one buffer",
        [Ratio(cpu("BM_FeedToFourHosts"), cpu("BM_PushTextsAlone")),
         Ratio(cpu("BM_FeedToFourHosts"), cpu("BM_PushTextsKept")),
         Ratio(real("BM_FeedToFourHosts"), real("BM_PushTextsKept"))]),
    Row("quotes_search_bench",
        "a keystroke to the search's hits painted (26 keystrokes of six texts in a 1600 x 900 window; per run "
        "of them): wall; processor time of the whole process",
        "the data module's search of the same texts and bare JUCE drawing of the popup's title and visible rows "
        "in a component of its size",
        [Ratio(real("BM_KeystrokeToPaintedHits/manual_time"), real("BM_ReferenceSearchAndBarePaint/manual_time")),
         Ratio(counter("BM_KeystrokeToPaintedHits/manual_time", "cpu_ms"),
               counter("BM_ReferenceSearchAndBarePaint/manual_time", "cpu_ms"))]),
    Row("quotes_search_bench",
        "the first keystroke of each text (which shows the popup): wall; processor",
        "the same",
        [Ratio(counter("BM_KeystrokeToPaintedHits/manual_time", "first_keys_ms"),
               counter("BM_ReferenceSearchAndBarePaint/manual_time", "first_keys_ms")),
         Ratio(counter("BM_KeystrokeToPaintedHits/manual_time", "first_keys_cpu_ms"),
               counter("BM_ReferenceSearchAndBarePaint/manual_time", "first_keys_cpu_ms"))]),
    Row("drawing_bench",
        "200 objects repainted with their labels: two-point lines; channels, curves and Gann tools; levels and "
        "rulers; period and time tools; forks, waves and shapes",
        "bare JUCE stroking of the same lines, dashed guides along an axis filled dash by dash from strips laid "
        "out once, the texts the tools show in their boxes",
        [Ratio(cpu(f"BM_Repaint{f}ThroughManager"), cpu(f"BM_Repaint{f}BareJuce"))
         for f in ("Pane", "Curves", "Levels", "PeriodTools", "Figures")]),
    Row("drawing_bench",
        "one mouse move that meets no object, per family as above",
        "a tight loop of point-to-segment distances over plain arrays",
        [Ratio(cpu(f"BM_HitTestMove{f}ThroughManager"), cpu(f"BM_HitTest{f}BareDistances"))
         for f in ("", "Curves", "Levels", "PeriodTools", "Figures")]),
    Row("startup_bench",
        "launch to the login window (wall, a repetition three launches)",
        "a bare JUCE program opening one empty window",
        [Ratio(real("BM_ProgramStartup/iterations:3/manual_time"), real("BM_BareJuceWindow/iterations:3/manual_time"))]),
    Row("startup_bench",
        "memory at rest, read 70 s after the main window was shown (at the end of the idle span below): "
        "resident (VmRSS); the peak since the launch (VmHWM), MB",
        "the bare window, read as long after its window was shown",
        [Ratio(counter("BM_ProgramStartup/iterations:3/manual_time", c),
               counter("BM_BareJuceWindow/iterations:3/manual_time", c))
         for c in ("resident_MB", "peak_MB")]),
    Row("startup_bench",
        "the main window at rest against the stand-ins, over the 10 s idle span that begins 60 s after it was "
        "shown: the message thread's wake-ups a second; all threads' wake-ups a second; processor use (%)",
        "the bare window, the same span after its window was shown",
        [Ratio(counter("BM_ProgramStartup/iterations:3/manual_time", c), counter("BM_BareJuceWindow/iterations:3/manual_time", c))
         for c in ("idle_message_thread_wakeups_per_s", "idle_wakeups_per_s", "idle_cpu_percent")]),
]


def load(folder):
    """Pass folders in order, each {program: {benchmark: [repetition entries]}}."""
    passes = []
    for pass_dir in sorted(folder.glob("pass*"), key=lambda p: int(p.name[4:])):
        programs = {}
        for path in pass_dir.glob("*.json"):
            try:
                data = json.loads(path.read_text())
            except (OSError, ValueError):
                continue
            runs = {}
            for entry in data.get("benchmarks", []):
                if entry.get("run_type") != "iteration" or entry.get("error_occurred"):
                    continue
                runs.setdefault(entry["run_name"], []).append(entry)
            for reps in runs.values():
                reps.sort(key=lambda e: e.get("repetition_index", 0))
            programs[path.stem] = runs
        passes.append(programs)
    return passes


def item_cells(item, runs):
    """Times, ratios per pass and spread of one item over the passes that ran its program."""
    if isinstance(item, Side):
        values = [statistics.median(item.values(run)) for run in runs]
        every = [v for run in runs for v in item.values(run)]
        return number(values[-1]), ", ".join(number(v) for v in values), f"{number(min(every))}-{number(max(every))}"
    ratios = [item.per_pass(run) for run in runs]
    every = [v for run in runs for v in item.per_repetition(run)]
    return (item.shown(runs[-1]), ", ".join(ratio_text(v) for v in ratios),
            f"{number(min(every))}-{ratio_text(max(every))}")


def row_text(row, passes):
    runs = [p[row.program] for p in passes if row.program in p]
    if not runs:
        return None
    cells = [item_cells(item, runs) for item in row.items]
    shown, ratios, spreads = ("; ".join(c[i] for c in cells) for i in range(3))
    return f"| `{row.program}` | {row.figure} | {row.reference} | {shown} | {ratios} | {spreads} |"


def names(item):
    if isinstance(item, Side):
        return [item]
    sides = [item.figure, item.reference]
    if isinstance(item, Difference):
        sides.append(item.part)
    if isinstance(item, Growth):
        sides += [item.reference_growth.figure, item.reference_growth.reference]
    return sides


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    passes = load(pathlib.Path(argv[1]))
    if "--check" in argv[2:]:
        missing = 0
        for row in ROWS:
            for item in row.items:
                for side in names(item):
                    for number_, p in enumerate(passes, 1):
                        run = p.get(row.program)
                        if run is not None and side.bench not in run:
                            print(f"pass {number_}: {row.program}: no {side.bench}")
                            missing += 1
        return 1 if missing else 0
    print("| program | figure | reference | figure / reference | ratio | spread |")
    print("|---|---|---|---|---|---|")
    for row in ROWS:
        text = row_text(row, passes)
        if text is not None:
            print(text)
    counts = sorted({sum(1 for p in passes if row.program in p) for row in ROWS} - {0})
    print(f"\n(passes per program: {', '.join(map(str, counts))})", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
