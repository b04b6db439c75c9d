// The chart's display driver attached, placed at the chart window's
// origin, for as long as the scope lives; then its origin is reset and it
// is detached. A driver that cannot be attached is left alone.
#ifndef VORLA_CHARTS_CHART_DRIVER_SCOPE_H
#define VORLA_CHARTS_CHART_DRIVER_SCOPE_H

class VtChart;
class VtDisplayDriver;

class ChartDriverScope {
 public:
  explicit ChartDriverScope(VtChart *chart);
  ChartDriverScope(const ChartDriverScope &) = delete;
  ChartDriverScope &operator=(const ChartDriverScope &) = delete;
  ~ChartDriverScope();
  // Null when it could not be attached.
  VtDisplayDriver *Driver() const { return driver; }

 private:
  VtChart *chart;
  VtDisplayDriver *driver = nullptr;
  bool attached = false;
};

#endif
